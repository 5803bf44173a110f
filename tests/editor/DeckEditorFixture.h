#pragma once

#include "editor/DeckEditorModel.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "library/SentenceEmbedding.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tallyhoop::test {

// A real library in an emptied temporary folder, a virtual clock and a seeded random source: what the deck editor
// and its sheet work with.
class DeckEditorFixture
{
public:
    DeckEditorFixture();
    ~DeckEditorFixture();

    // Four choices, worth 100.
    static Question question(const QString& text, const QStringList& choices, const QString& correct = "A");
    // "Question <n>" with the choices "Answer <n>a" … "Answer <n>d".
    static Deck deckOf(int questions, const QString& name = QStringLiteral("Planets"));
    std::unique_ptr<DeckEditorModel> open(Deck deck, DeckEditorModel::EmbeddingSource embedding = {});

    // Runs posted work until `done` holds (saves answer from the library's worker).
    bool settleUntil(const std::function<bool()>& done);
    // The deck as its library file holds it now; none when there is no readable file.
    std::optional<Deck> fileDeck(const QUuid& id) const;
    // A picture outside the library, for the editor to take in.
    QString pictureFile(const QString& name, int width, int height);
    // Makes the library's "decks" folder impossible to write into (a plain file in its place), or mends it.
    void breakDecksFolder();
    void mendDecksFolder();

    VirtualMainScheduler scheduler;
    SeededRandomSource random{7};
    std::unique_ptr<DeckManager> library;
    GameManager game{scheduler, random};
    QTemporaryDir outside;
};

// An embedding that calls every pair of texts close; when held, it answers nothing until released.
class FakeEmbedding : public SentenceEmbedding
{
public:
    explicit FakeEmbedding(bool holdFirst = false) : m_held(holdFirst) {}
    double cosineDistance(const QString& a, const QString& b) const override;
    void release();

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_released;
    mutable bool m_held;
};

} // namespace tallyhoop::test
