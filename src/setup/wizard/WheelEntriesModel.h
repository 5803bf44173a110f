#pragma once

#include "setup/SetupServices.h"

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The wheel's entries as a list: one row per entry with its palette colour. A change that only appends (a paste)
// arrives as one insertion; any other change resets the rows.
class WheelEntryRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        TextRole = Qt::UserRole + 1,
        DotColorRole,
        RemoveLabelRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_entries;
};

// The wheel entries page: the typed entry, the pasted list and its panel, the roster button and the list itself,
// which lives in the engine. The typed and pasted texts belong to the page and start empty with it. Main thread only.
class WheelEntriesModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString newSpinEntry READ newSpinEntry WRITE setNewSpinEntry NOTIFY changed)
    Q_PROPERTY(QString spinPasteText READ spinPasteText WRITE setSpinPasteText NOTIFY changed)
    Q_PROPERTY(bool showingPaste READ showingPaste WRITE setShowingPaste NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canAddList READ canAddList NOTIFY changed)
    Q_PROPERTY(bool canLoadRoster READ canLoadRoster NOTIFY changed)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(tallyhoop::WheelEntryRows* entries READ entries CONSTANT)

public:
    explicit WheelEntriesModel(QObject* parent = nullptr);

    // The pieces of a pasted list: cut at LF, CR, CR LF and ",", each trimmed of white space and line breaks, the
    // empty ones dropped, in the order of the text.
    static QStringList splitPastedList(const QString& text);

    const QString& newSpinEntry() const { return m_newSpinEntry; }
    void setNewSpinEntry(const QString& text);
    const QString& spinPasteText() const { return m_spinPasteText; }
    void setSpinPasteText(const QString& text);
    bool showingPaste() const { return m_showingPaste; }
    void setShowingPaste(bool showing);
    bool canAdd() const;
    bool canAddList() const;
    // The class to load: the admitted students, else the last game's kept names.
    bool canLoadRoster() const;
    bool hasEntries() const { return !m_entries->entries().isEmpty(); }
    // "<n> entries", plural for one too.
    QString countText() const;
    WheelEntryRows* entries() const { return m_entries; }

    Q_INVOKABLE void addSpinEntry();
    Q_INVOKABLE void addPastedList();
    Q_INVOKABLE void togglePaste() { setShowingPaste(!m_showingPaste); }
    Q_INVOKABLE void loadRoster();
    Q_INVOKABLE void clearAll();
    Q_INVOKABLE void removeEntry(int row);

Q_SIGNALS:
    void changed();

protected:
    void attach() override;

private:
    void follow();

    QString m_newSpinEntry;
    QString m_spinPasteText;
    bool m_showingPaste = false;
    WheelEntryRows* m_entries;
};

} // namespace tallyhoop
