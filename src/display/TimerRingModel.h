#pragma once

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The countdown ring of an open question: the arc's fraction, its colour as time runs short, and the urgent pulse
// of the last five seconds. The pulse follows changes of `active` only: a ring that comes up with five seconds left
// does not pulse until it has been paused and resumed. The ring counts from when QML completes it; made in C++ it
// counts from complete().
class TimerRingModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(int remaining READ remaining WRITE setRemaining NOTIFY inputsChanged)
    Q_PROPERTY(int total READ total WRITE setTotal NOTIFY inputsChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY inputsChanged)
    // A GameState value; the ring is open in inQuestion.
    Q_PROPERTY(int state READ state WRITE setState NOTIFY inputsChanged)
    Q_PROPERTY(bool open READ open NOTIFY inputsChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY inputsChanged)
    Q_PROPERTY(QColor ringColor READ ringColor NOTIFY inputsChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ active NOTIFY inputsChanged)
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY pulsingChanged)

public:
    static constexpr int kUrgentBelow = 6;

    explicit TimerRingModel(QObject* parent = nullptr);

    static double fractionFor(int remaining, int total, bool open);
    static QColor colorFor(int remaining, bool paused);

    int remaining() const { return m_remaining; }
    void setRemaining(int remaining);
    int total() const { return m_total; }
    void setTotal(int total);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    int state() const { return m_state; }
    void setState(int state);

    bool open() const;
    double fraction() const { return fractionFor(m_remaining, m_total, open()); }
    QColor ringColor() const { return colorFor(m_remaining, m_paused); }
    QString remainingText() const { return QString::number(m_remaining); }
    bool active() const;
    bool pulsing() const { return m_pulsing; }

    void classBegin() override {}
    void componentComplete() override;
    void complete() { componentComplete(); }

Q_SIGNALS:
    void inputsChanged();
    void pulsingChanged();

private:
    void inputChanged();

    int m_remaining = 0;
    int m_total = 0;
    bool m_paused = false;
    int m_state = 0;
    bool m_completed = false;
    bool m_lastActive = false;
    bool m_pulsing = false;
};

} // namespace tallyhoop
