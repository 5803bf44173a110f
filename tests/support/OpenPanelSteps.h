#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <functional>

namespace tallyhoop::test {

// An open panel the application draws (an OpenPanel), worked as a teacher works it: its rows clicked by their file
// names and its Open button clicked, through the window; what it shows read from the items drawn.
class OpenPanelSteps
{
public:
    OpenPanelSteps(QQuickWindow* window, QObject* panel) : m_window(window), m_panel(panel) {}

    // The panel's model (its `chooser`).
    QObject* chooser() const;
    bool isShown() const;
    // Until the panel is open and drawn, its list filled. False after 10 s.
    bool waitUntilShown();
    QString folder() const;
    // The names of the rows drawn, top to bottom.
    QStringList rows() const;
    // The names of the rows drawn highlighted.
    QStringList highlightedRows() const;
    bool openEnabled() const;

    // A click on the row of `name` (false when no such row is drawn), or on Open.
    bool clickRow(const QString& name);
    bool clickOpen();
    // Waits for the folder's change to reach the list (the model's signal, never a time) and the list to draw it,
    // until the rows drawn are `expected` (or satisfy `holds`). False after 10 s.
    bool waitForRows(const QStringList& expected);
    bool waitForRows(const std::function<bool(const QStringList& rows)>& holds);

    // The tracker's case, on any open panel shown in `folder`: with nothing chosen and Open disabled at first, the
    // teacher clicks `chosen`; another program then writes `newcomer` into the folder, which sorts before it. The
    // highlight stays on `chosen` and Open is clicked. Test failures are added on the way; false when a step could not
    // be taken.
    bool chooseAndOpenWhileAFileArrives(const QString& folder, const QString& chosen, const QString& newcomer);

    QQuickItem* item(const QString& objectName) const;

private:
    QList<QQuickItem*> rowItems() const;
    bool click(QQuickItem* item);
    void settle();

    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_panel;
};

} // namespace tallyhoop::test
