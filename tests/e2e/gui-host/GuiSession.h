#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace tallyhoop {
class TallyhoopApp;
} // namespace tallyhoop

namespace tallyhoop::e2e {

// The teacher at the real application: line commands turned into real mouse and key events on the real windows,
// plus reading what the windows and managers show. Commands run one at a time in the order received; each is
// answered with exactly one JSON line, some (waits, opening a file) only once they are done. See README.md.
class GuiSession : public QObject
{
    Q_OBJECT

public:
    using LineWriter = std::function<void(const QJsonObject& line)>;

    // `folder`: the test's folder, where screenshots go and the save chooser answers. `forwarder`: the program that,
    // given a file, hands it to the running instance as a later launch does.
    GuiSession(TallyhoopApp& app, QString folder, QString forwarder, LineWriter writeLine, QObject* parent = nullptr);
    ~GuiSession() override;

    void handleCommand(const QString& line);
    // Standard input ended: the driver is gone, so the application quits.
    void inputEnded();

private:
    using Reply = std::optional<QJsonObject>; // nothing: the answer comes later, through finish()

    void runNext();
    void finish(QJsonObject reply);
    Reply run(const QString& command, const QString& rest);

    Reply click(const QString& rest);
    Reply clickItem(QQuickItem* item, Qt::KeyboardModifiers modifiers, const QString& name);
    // The window of that name (the Control Panel when none is given), shown and made active; else null and why.
    QQuickWindow* activeWindowNamed(const QString& name, QString& error);
    Reply key(const QString& rest);
    Reply type(const QString& rest);
    // Types `text` key by key into whatever has the keyboard, clicking nothing.
    Reply typeHere(const QString& text);
    Reply wait(const QString& rest);
    Reply read(const QString& rest);
    Reply screenshot(const QString& rest);
    Reply open(const QString& rest);
    Reply clipboard(const QString& rest);
    // The file picked in the open panel on screen (its folder typed into the panel, its row clicked), then opened.
    Reply choose(const QString& rest, bool thenOpen);
    Reply saveChooser(const QString& rest);
    // A key held down on the host's own X server for a while, so that the server's own repeat produces the repeats.
    Reply hold(const QString& rest);
    Reply quit();
    QJsonObject stateReport() const;

    // Lets the events an input caused run, then answers any save chooser that opened.
    void settle();
    void answerSaveChoosers();
    bool activate(QQuickWindow* window);

    TallyhoopApp& m_app;
    QString m_folder;
    QString m_forwarder;
    LineWriter m_writeLine;
    QStringList m_queue;
    QString m_currentCommand;
    bool m_busy = false;
    bool m_quitting = false;
    bool m_inputEnded = false;
    // The paths the save chooser answered, in order.
    QStringList m_saved;
    // Whether the host's chooser answers saves; when not, they wait in the dialog the application draws.
    bool m_answersSaves = true;
    // A wait in progress: checked on every tick until it holds or its time is up.
    QTimer m_waitTick;
    std::function<bool()> m_waitCheck;
};

// Counts the presses of one key that reach the application's windows (each repeat is one; its shortcut override and
// its press event are one press) and sees its last release.
class HeldKeyWatch : public QObject
{
    Q_OBJECT

public:
    explicit HeldKeyWatch(int key, QObject* parent = nullptr);

    int presses() const { return m_presses; }
    int markedRepeats() const { return m_marked; }
    bool released() const { return m_released; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_key;
    int m_presses = 0;
    int m_marked = 0;
    bool m_released = false;
    quint64 m_lastPressAt = 0;
};

} // namespace tallyhoop::e2e
