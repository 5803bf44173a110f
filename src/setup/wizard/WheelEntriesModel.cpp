/*
 * Edits the Spin the Wheel entries, which live in the engine. Each add, paste, roster load, clear
 * or removal writes the engine's list, and the rows here change only when follow copies that list
 * back on spinEntriesChanged. WheelEntryRows turns the list into rows with a slice colour and a
 * remove label; the page's own typed texts stay in this model.
 */
#include "setup/wizard/WheelEntriesModel.h"

#include "app/TeamColors.h"
#include "model/TextRules.h"

namespace tallyhoop {

void WheelEntryRows::setEntries(const QStringList& entries)
{
    if (entries == m_entries) {
        return;
    }
    const qsizetype old = m_entries.size();
    // A list that only grows at the end, as an add or a paste makes it, is announced as inserted
    // rows: ["Ann"] to ["Ann", "Bob", "Cy"] inserts rows 1 to 2. Any other change, removal or
    // reordering included, resets the model.
    if (entries.size() > old && std::equal(m_entries.cbegin(), m_entries.cend(), entries.cbegin())) {
        beginInsertRows(QModelIndex(), static_cast<int>(old), static_cast<int>(entries.size()) - 1);
        m_entries = entries;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int WheelEntryRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant WheelEntryRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const QString& entry = m_entries.at(index.row());
    switch (role) {
    case TextRole:
        return entry;
    case DotColorRole:
        // The colour of the entry's slice on the projected wheel.
        return teamColor(index.row());
    case RemoveLabelRole:
        return QStringLiteral("Remove %1 from the wheel").arg(entry);
    default:
        return {};
    }
}

QHash<int, QByteArray> WheelEntryRows::roleNames() const
{
    return {{TextRole, "entry"}, {DotColorRole, "dotColor"}, {RemoveLabelRole, "removeLabel"}};
}

WheelEntriesModel::WheelEntriesModel(QObject* parent) : SetupViewModel(parent), m_entries(new WheelEntryRows(this))
{}

QStringList WheelEntriesModel::splitPastedList(const QString& text)
{
    // Cut by hand: only LF, CR (CR LF gives an empty piece, dropped) and the comma separate entries; U+2028 and the
    // like stay inside a piece and are trimmed at its ends.
    QStringList pieces;
    qsizetype start = 0;
    // Takes text from start up to end, trims it, keeps it if non-empty, and moves start past the
    // separator at end.
    const auto take = [&](qsizetype end) {
        const QString piece = trimmedText(text.mid(start, end - start));
        if (!piece.isEmpty()) {
            pieces.append(piece);
        }
        start = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r' || c == u',') {
            take(i);
        }
    }
    // The tail after the last separator; "Ann,\r\nBob" yields "Ann", two dropped empty pieces,
    // then "Bob".
    take(text.size());
    return pieces;
}

void WheelEntriesModel::setNewSpinEntry(const QString& text)
{
    if (m_newSpinEntry != text) {
        m_newSpinEntry = text;
        Q_EMIT changed();
    }
}

void WheelEntriesModel::setSpinPasteText(const QString& text)
{
    if (m_spinPasteText != text) {
        m_spinPasteText = text;
        Q_EMIT changed();
    }
}

void WheelEntriesModel::setShowingPaste(bool showing)
{
    if (m_showingPaste != showing) {
        m_showingPaste = showing;
        Q_EMIT changed();
    }
}

bool WheelEntriesModel::canAdd() const
{
    // The entry is trimmed the same way when it is added, so whatever passes here adds a non-empty
    // entry.
    return !trimmedWhitespace(m_newSpinEntry).isEmpty();
}

bool WheelEntriesModel::canAddList() const
{
    return !isBlankText(m_spinPasteText);
}

bool WheelEntriesModel::canLoadRoster() const
{
    return services() && !services()->game().spinRosterNames().isEmpty();
}

QString WheelEntriesModel::countText() const
{
    return QStringLiteral("%1 entries").arg(m_entries->entries().size());
}

void WheelEntriesModel::addSpinEntry()
{
    const QString entry = trimmedWhitespace(m_newSpinEntry);
    if (entry.isEmpty() || !services()) {
        return;
    }
    GameManager& game = services()->game();
    QStringList entries = game.spinEntries();
    entries.append(entry);
    // The rows are not touched here; they follow through follow once spinEntriesChanged arrives.
    game.setSpinEntries(std::move(entries));
    setNewSpinEntry(QString());
}

void WheelEntriesModel::addPastedList()
{
    const QStringList pieces = splitPastedList(m_spinPasteText);
    if (pieces.isEmpty() || !services()) {
        return;
    }
    GameManager& game = services()->game();
    QStringList entries = game.spinEntries();
    // Pasted pieces go after the existing entries in their pasted order; duplicates are not
    // filtered here.
    entries.append(pieces);
    game.setSpinEntries(std::move(entries));
    // The paste box is emptied and closed only after a successful add; a paste with no pieces
    // leaves both as they were.
    setSpinPasteText(QString());
    setShowingPaste(false);
}

void WheelEntriesModel::loadRoster()
{
    if (services()) {
        services()->game().loadSpinEntriesFromRoster();
    }
}

void WheelEntriesModel::clearAll()
{
    if (services()) {
        services()->game().setSpinEntries({});
    }
}

void WheelEntriesModel::removeEntry(int row)
{
    // The row is checked against the local copy, and the entry's text at that row is what the
    // engine is asked to remove.
    if (!services() || row < 0 || row >= m_entries->entries().size()) {
        return;
    }
    services()->game().removeSpinEntry(m_entries->entries().at(row));
}

void WheelEntriesModel::attach()
{
    track(connect(&services()->game(), &GameManager::spinEntriesChanged, this, &WheelEntriesModel::follow));
    // A change of approved students only re-emits changed, so the page's bindings are read again.
    track(connect(&services()->network(), &NetworkManager::approvedStudentsChanged, this, &WheelEntriesModel::changed));
    // Copies the current list at once, so the rows are filled before any change arrives.
    follow();
}

void WheelEntriesModel::follow()
{
    m_entries->setEntries(services()->game().spinEntries());
    Q_EMIT changed();
}

} // namespace tallyhoop
