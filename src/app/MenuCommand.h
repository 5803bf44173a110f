#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tallyhoop {

// One item of the menu bar as its view shows it: the title, whether it can be chosen, its tooltip and the key that
// runs it. The menu model works the first three out again at every change of what they depend on.
class MenuCommand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY helpTextChanged)
    // The key as the menu shows it; empty for an item without one.
    Q_PROPERTY(QString shortcut READ shortcut CONSTANT)

public:
    MenuCommand(QString name, QString key, QString shortcut, std::function<void()> run, QObject* parent = nullptr);

    QString name() const { return m_name; }
    QString key() const { return m_key; }
    QString title() const { return m_title; }
    bool enabled() const { return m_enabled; }
    QString helpText() const { return m_helpText; }
    QString shortcut() const { return m_shortcut; }

    void publish(const QString& title, bool enabled, const QString& helpText);
    // Chooses the item: runs its action when it is enabled, as its key does.
    Q_INVOKABLE void trigger();

Q_SIGNALS:
    void titleChanged();
    void enabledChanged();
    void helpTextChanged();
    // Any of the three changed.
    void changed();

private:
    QString m_name;
    QString m_key;
    QString m_shortcut;
    std::function<void()> m_run;
    QString m_title;
    bool m_enabled = false;
    QString m_helpText;
};

} // namespace tallyhoop
