/*
 * Holds one menu item's shown state and runs its action when the item is chosen. publish passes
 * the title, the enabled flag and the help text to publishField, each with its own change signal;
 * trigger runs the action only while the item is enabled.
 */
#include "app/MenuCommand.h"

#include "support/Publish.h"

namespace tallyhoop {

MenuCommand::MenuCommand(QString name, QString key, QString shortcut, std::function<void()> run, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_key(std::move(key)), m_shortcut(std::move(shortcut)),
      m_run(std::move(run))
{}

void MenuCommand::publish(const QString& title, bool enabled, const QString& helpText)
{
    publishField(*this, m_title, title, &MenuCommand::titleChanged);
    publishField(*this, m_enabled, enabled, &MenuCommand::enabledChanged);
    publishField(*this, m_helpText, helpText, &MenuCommand::helpTextChanged);
}

void MenuCommand::trigger()
{
    // Nothing runs when the item is disabled or no action was given.
    if (m_enabled && m_run) {
        m_run();
    }
}

} // namespace tallyhoop
