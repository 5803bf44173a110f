#pragma once

#include "ControlFixture.h"
#include "QmlHarness.h"
#include "support/SettingKeys.h"

#include <QObject>
#include <QQuickItem>

namespace tallyhoop::test {

// The Control Panel's views loaded as its window shows them, on the real services; QML warnings fail the test and
// every text must be plain. Screenshots land in the build tree's screenshots folder.
class ControlViewFixture : public ControlFixture
{
protected:
    // A returning teacher: the first-run tour would cover every screen.
    ControlViewFixture() { settings->write(setting::onboardingCompletedVersion, OnboardingManager::kTourVersion); }
    ~ControlViewFixture() override
    {
        // Qt 6.4's software scene graph keeps a picture's texture until the window is asked
        // to release its resources after a frame without it; closing the window alone leaves the texture behind.
        if (harness.root()) {
            harness.root()->setVisible(false);
            harness.window()->grabWindow();
            harness.window()->releaseResources();
            harness.settle();
        }
    }

    QQuickItem* loadRoot(QVariantMap properties = {})
    {
        properties.insert(QStringLiteral("services"), QVariant::fromValue(services.get()));
        return harness.load(QStringLiteral("Tallyhoop.Control"), QStringLiteral("ControlPanelRoot"), properties,
                            QSize(1100, 720));
    }

    QObject* screenItem() const
    {
        return harness.find(QStringLiteral("screenRouter"))->property("item").value<QObject*>();
    }
    QString placeholderTitle() const
    {
        // The screen left behind is released later; ask the one shown.
        QObject* screen = screenItem();
        QObject* title = screen ? screen->findChild<QObject*>(QStringLiteral("placeholderTitle")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    bool dialogShown(const QString& name) const
    {
        QObject* dialog = harness.findObject(name);
        return dialog && dialog->property("opened").toBool();
    }
    // Lets a popup's open or close transition end.
    void waitForDialog(const QString& name, bool shown)
    {
        EXPECT_TRUE(waitUntil([&] { return dialogShown(name) == shown; })) << name.toStdString();
        harness.settle();
    }
    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList()); }

    // A survey deck whose first question has real choices.
    static Deck pollDeck()
    {
        Deck deck = deckOf(3, QStringLiteral("Field trip"));
        deck.questions[0].text = QStringLiteral("Where should the spring field trip go?");
        deck.questions[0].choices = {"Science museum", "Aquarium", "Botanical garden", "Planetarium"};
        return deck;
    }

    // Ann and Bob play a quiz of `type`, in teams when `teams` is set, to game over.
    void playToGameOver(GameType type, bool teams)
    {
        openLobby(type, deckOf(2, QStringLiteral("Unit 3: Cells")),
                  teams ? TeamMode::presetTeams : TeamMode::individual,
                  teams ? QStringList{"Falcons", "Otters"} : QStringList());
        const QString ann =
            admit(QStringLiteral("Ann <b>Lee</b>"), teams ? std::optional<QString>("Otters") : std::nullopt);
        const QString bob = admit(QStringLiteral("Bob"), teams ? std::optional<QString>("Falcons") : std::nullopt);
        admit(QStringLiteral("Cid"), teams ? std::optional<QString>("Otters") : std::nullopt);
        startQuestions();
        answer(ann, QStringLiteral("B"));
        answer(bob, QStringLiteral("A"));
        game.endGame();
        settle();
    }

    QmlHarness harness;
};

} // namespace tallyhoop::test
