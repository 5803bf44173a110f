#pragma once

#include <QObject>

namespace tallyhoop {

// Keeps a key pressed with Alt or Meta from typing into a text field, in every window of the application. Qt's text
// fields take such a key's text as typing ("g" for Alt+G) whenever no shortcut claims it, for instance while a dialog
// holds back the menu bar's keys. AltGr, which types characters such as "@" or "€" on many keyboard layouts, arrives
// without the Alt modifier (on X11 and Wayland as the group switch), so it keeps typing. The key itself still reaches
// the field and its parents, only without its text. Installed once on the application object; main thread only.
class AltKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit AltKeyFilter(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tallyhoop
