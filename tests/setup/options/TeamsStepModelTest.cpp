/*
 * Tests the teams page model, which keeps a draft list of teams in a TeamDraftModel separate from
 * the game's stored teams. Mode choices reach the game at once, but the draft reaches the game's
 * teams only on confirm. Pages are built through showPage, as the wizard does on every visit. So a
 * new page shows what the game last stored and drops unconfirmed draft edits. The helpers flatten
 * draft rows and stored teams into strings for matcher comparisons.
 */
#include "TeamsStepModel.h"
#include "SetupFixture.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Row indices of the three mode choices, as passed to chooseMode and returned by selectedMode, in
// the order of the mode rows' titles.
constexpr int kIndividual = 0;
constexpr int kPresetTeams = 1;
constexpr int kSelfSelect = 2;

// Draft rows as "name colourName" ("Red Red", "Team 5 Orange").
QStringList rows(const TeamDraftModel& draft)
{
    // Reads each row through the model's roles, as a view would, rather than through teams().
    QStringList lines;
    for (int row = 0; row < draft.rowCount(); ++row) {
        const QModelIndex index = draft.index(row);
        lines.append(draft.data(index, TeamDraftModel::nameRole).toString() + u' ' +
                     draft.data(index, TeamDraftModel::colorNameRole).toString());
    }
    return lines;
}

QStringList names(const QList<Team>& teams)
{
    // Names only, in list order, so stored teams can be matched without their generated ids.
    QStringList list;
    for (const Team& team : teams) {
        list.append(team.name);
    }
    return list;
}

class TeamsStepModelTest : public SetupFixture
{
protected:
    // The page as the wizard makes it each time the step is shown.
    std::unique_ptr<TeamsStepModel> showPage()
    {
        // A new page on each call, so anything that carries over between visits has to come from
        // the game.
        auto page = std::make_unique<TeamsStepModel>();
        page->setServices(services.get());
        return page;
    }
};

TEST_F(TeamsStepModelTest, FirstVisitShowsIndividualWithTheFourDefaultTeamsDrafted)
{
    const auto page = showPage();
    EXPECT_EQ(page->selectedMode(), kIndividual);
    EXPECT_FALSE(page->showsEditor());
    EXPECT_EQ(page->summary(), QStringLiteral("Every student scores separately"));
    EXPECT_FALSE(page->confirmed());
    EXPECT_TRUE(page->canConfirm());
    // The four defaults are named after their palette colours and take palette entries 0 to 3 in
    // order.
    EXPECT_THAT(rows(*page->draft()), ElementsAre("Red Red", "Blue Blue", "Green Green", "Purple Purple"));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(page->draft()->teams().at(row).colorIndex, row);
        EXPECT_TRUE(page->draft()->teams().at(row).members.isEmpty());
    }
    EXPECT_THAT(game.teams(), IsEmpty()) << "the draft reaches the game only on Confirm";

    QStringList titles;
    for (const QVariant& row : page->modeRows()) {
        titles.append(row.toMap().value(QStringLiteral("title")).toString());
    }
    EXPECT_THAT(titles, ElementsAre("Individual", "Preset Teams", "Self-Select"));
}

TEST_F(TeamsStepModelTest, TheFooterSummarisesTheDraftForEachMode)
{
    const auto page = showPage();
    page->chooseMode(kPresetTeams);
    EXPECT_EQ(game.teamMode(), TeamMode::presetTeams);
    EXPECT_TRUE(page->showsEditor());
    // The summary counts the draft and says where students are placed; the two added teams make
    // the self-select count six below.
    EXPECT_EQ(page->summary(), QStringLiteral("4 preset teams — assign students in lobby"));

    page->addTeam();
    page->addTeam();
    page->chooseMode(kSelfSelect);
    EXPECT_EQ(game.teamMode(), TeamMode::selfSelect);
    EXPECT_EQ(page->summary(), QStringLiteral("6 teams — students pick on join page"));

    // Individual hides the editor but keeps every edit of the draft.
    page->chooseMode(kIndividual);
    EXPECT_FALSE(page->showsEditor());
    page->chooseMode(kPresetTeams);
    // Six rows after coming back from Individual: the two added teams survived it.
    EXPECT_EQ(page->draft()->rowCount(), 6);
}

TEST_F(TeamsStepModelTest, AddingStopsAtSixAndRemovingAtTwo)
{
    const auto page = showPage();
    page->chooseMode(kPresetTeams);
    page->addTeam();
    page->addTeam();
    EXPECT_THAT(rows(*page->draft()),
                ElementsAre("Red Red", "Blue Blue", "Green Green", "Purple Purple", "Team 5 Orange", "Team 6 Teal"));
    // Six is the cap: canAdd turns false, and a further addTeam leaves the draft at six rows.
    EXPECT_FALSE(page->canAdd());
    page->addTeam();
    EXPECT_EQ(page->draft()->rowCount(), 6);

    // Removing row 0 four times drops the four defaults. At two rows canRemove is false, and
    // removeTeam leaves both rows.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(page->canRemove());
        page->removeTeam(0);
    }
    EXPECT_THAT(rows(*page->draft()), ElementsAre("Team 5 Orange", "Team 6 Teal"));
    EXPECT_FALSE(page->canRemove());
    page->removeTeam(0);
    EXPECT_EQ(page->draft()->rowCount(), 2);
    EXPECT_TRUE(page->canAdd());
}

TEST_F(TeamsStepModelTest, ANewTeamTakesItsNameAndColourFromTheCountAlone)
{
    const auto page = showPage();
    page->chooseMode(kPresetTeams);
    // After removing Blue the count is 3, so the new team is numbered 4 and takes palette entry 3,
    // Purple, even though Purple is already in use. From four defaults the same rule gives "Team
    // 5" with Orange.
    page->removeTeam(1);
    page->addTeam();
    EXPECT_THAT(rows(*page->draft()), ElementsAre("Red Red", "Green Green", "Purple Purple", "Team 4 Purple"));
}

TEST_F(TeamsStepModelTest, RowsCarryTheirPositionsInTheirLabelsAndFollowRecolouring)
{
    const auto page = showPage();
    page->chooseMode(kPresetTeams);
    // Recolours row 2, Green, to entry 5, Teal; the second call uses an index outside the palette
    // and leaves Teal in place.
    page->recolorTeam(2, 5);
    page->recolorTeam(2, 6); // not a palette entry
    // Removing row 0 moves Green to row 1, and its labels say "Team 2": the labels follow
    // position, not name.
    page->removeTeam(0);
    const TeamDraftModel& draft = *page->draft();
    const QModelIndex second = draft.index(1);
    EXPECT_EQ(draft.data(second, TeamDraftModel::nameRole).toString(), QStringLiteral("Green"));
    EXPECT_EQ(draft.data(second, TeamDraftModel::colorIndexRole).toInt(), 5);
    EXPECT_EQ(draft.data(second, TeamDraftModel::colorNameRole).toString(), QStringLiteral("Teal"));
    EXPECT_EQ(draft.data(second, TeamDraftModel::nameLabelRole).toString(), QStringLiteral("Team 2 name"));
    EXPECT_EQ(draft.data(second, TeamDraftModel::colorLabelRole).toString(), QStringLiteral("Team 2 color"));
    EXPECT_EQ(draft.data(second, TeamDraftModel::removeLabelRole).toString(), QStringLiteral("Remove team 2"));
}

TEST_F(TeamsStepModelTest, ConfirmInIndividualModeStoresNoTeams)
{
    // Two stored teams with one name: the stored list becomes the draft as is, and individual mode
    // must still confirm.
    game.setTeams({Team{QUuid::createUuid(), QStringLiteral("Owls"), 0, {}},
                   Team{QUuid::createUuid(), QStringLiteral("Owls"), 1, {}}});
    const auto page = showPage();
    EXPECT_THAT(rows(*page->draft()), ElementsAre("Owls Red", "Owls Blue")) << "a stored list is the draft";
    EXPECT_TRUE(page->canConfirm()) << "individual play is never blocked by team names";
    page->confirm();
    // Confirm in individual mode empties the stored teams while marking the step confirmed.
    EXPECT_THAT(game.teams(), IsEmpty());
    EXPECT_TRUE(game.stepTeamsConfirmed());
    EXPECT_TRUE(page->confirmed());

    // After a game confirmed in individual mode the stored list is empty, so the next visit drafts the defaults.
    EXPECT_THAT(rows(*showPage()->draft()), ElementsAre("Red Red", "Blue Blue", "Green Green", "Purple Purple"));
}

TEST_F(TeamsStepModelTest, EditsAfterConfirmStayInTheDraftUntilConfirmedAgain)
{
    auto page = showPage();
    page->chooseMode(kPresetTeams);
    page->renameTeam(0, QStringLiteral("Falcons"));
    page->confirm();
    const QList<Team> stored = game.teams();
    EXPECT_THAT(names(stored), ElementsAre("Falcons", "Blue", "Green", "Purple"));
    // Confirm copies the draft into the game unchanged, ids included.
    EXPECT_EQ(stored, page->draft()->teams()) << "same ids, names, colours and order";

    // Draft edits after confirm leave the stored teams and the confirmed flag alone, while the
    // summary already counts the draft's five rows.
    page->renameTeam(0, QStringLiteral("Otters"));
    page->addTeam();
    EXPECT_EQ(game.teams(), stored);
    EXPECT_TRUE(page->confirmed());
    EXPECT_TRUE(game.stepTeamsConfirmed());
    EXPECT_EQ(page->summary(), QStringLiteral("5 preset teams — assign students in lobby")) << "counts the draft";

    // Shown anew, the page drops the unconfirmed edits.
    page = showPage();
    EXPECT_THAT(rows(*page->draft()), ElementsAre("Falcons Red", "Blue Blue", "Green Green", "Purple Purple"));
    EXPECT_TRUE(page->confirmed());

    // change withdraws the confirmation without touching the stored teams.
    page->change();
    EXPECT_FALSE(page->confirmed());
    EXPECT_FALSE(game.stepTeamsConfirmed());
    EXPECT_EQ(game.teams(), stored) << "Change keeps the stored teams";
}

TEST_F(TeamsStepModelTest, AnyModeClickWithdrawsTheConfirmation)
{
    const auto page = showPage();
    for (const int mode : {kIndividual, kPresetTeams, kSelfSelect}) {
        page->chooseMode(mode);
        page->confirm();
        ASSERT_TRUE(game.stepTeamsConfirmed());
        // Clicking the already selected mode still withdraws confirmation, so every mode click
        // counts as an edit.
        page->chooseMode(mode); // the row already selected
        EXPECT_FALSE(page->confirmed()) << mode;
        EXPECT_FALSE(game.stepTeamsConfirmed()) << mode;
    }
}

TEST_F(TeamsStepModelTest, TheNextGameOpensUnconfirmedWithTheConfirmedTeams)
{
    const auto page = showPage();
    page->chooseMode(kSelfSelect);
    page->renameTeam(3, QStringLiteral("Pandas"));
    page->confirm();
    // The new game keeps the mode and the confirmed teams but starts unconfirmed, as the
    // assertions on the next page show.
    game.resetForNewGame();
    const auto next = showPage();
    EXPECT_FALSE(next->confirmed());
    EXPECT_EQ(next->selectedMode(), kSelfSelect);
    EXPECT_THAT(rows(*next->draft()), ElementsAre("Red Red", "Blue Blue", "Green Green", "Pandas Purple"));
}

// Team scores are kept by name, so two teams of one name would share a score.
TEST_F(TeamsStepModelTest, ConfirmIsRefusedForBlankOrRepeatedNamesInTheTeamModes)
{
    struct Case
    {
        const char* fault;
        QStringList names;
        bool refused;
    };
    // Rows that trim to empty, that match after trimming whitespace (a tab and a no-break space
    // included), or that are canonically equal spellings must be refused. Names that differ only
    // in case, or in a run of inner spaces, must pass.
    const Case cases[] = {
        {"distinct names", {"Red", "Blue"}, false},
        {"an empty name", {"Red", ""}, true},
        {"spaces and a tab only", {"Red", " \t\u00a0"}, true},
        {"the same name twice", {"Red", "Red"}, true},
        {"the same name with spaces around it", {"Red", " Red\t"}, true},
        {"canonically equal spellings", {"Caf\u00e9", "Cafe\u0301"}, true},
        {"a name differing only in case", {"Red", "red"}, false},
        {"inner spaces differ", {"Red Sox", "Red  Sox"}, false},
    };
    for (const Case& c : cases) {
        for (const int mode : {kPresetTeams, kSelfSelect}) {
            const auto page = showPage();
            page->chooseMode(mode);
            // Removes row 3 before row 2 so the second index is still in range; in the other order
            // row 3 would have shifted to row 2. Two rows are left to rename.
            page->removeTeam(3);
            page->removeTeam(2);
            page->renameTeam(0, c.names.at(0));
            page->renameTeam(1, c.names.at(1));
            EXPECT_EQ(page->canConfirm(), !c.refused) << c.fault;
            // namesNote holds exactly kNamesNote when confirm is refused and is empty otherwise.
            EXPECT_EQ(page->namesNote(), c.refused ? TeamsStepModel::kNamesNote : QString()) << c.fault;
            // Confirm is called even when refused, to show that it leaves the step unconfirmed.
            page->confirm();
            EXPECT_EQ(game.stepTeamsConfirmed(), !c.refused) << c.fault;

            // Individual play keeps no team scores, so the same draft never blocks it.
            page->chooseMode(kIndividual);
            EXPECT_TRUE(page->canConfirm()) << c.fault;
            EXPECT_TRUE(page->namesNote().isEmpty()) << c.fault;
        }
    }
}

TEST_F(TeamsStepModelTest, NamesAreStoredAsTypedOnceTheyDiffer)
{
    const auto page = showPage();
    page->chooseMode(kPresetTeams);
    // Trimmed, "  Red Team " differs from "Red", so confirm is allowed; the stored name keeps its
    // spaces as typed.
    page->renameTeam(0, QStringLiteral("  Red Team "));
    page->renameTeam(1, QStringLiteral("Red"));
    ASSERT_TRUE(page->canConfirm());
    // An empty name blocks confirm again until it is replaced.
    page->renameTeam(1, QStringLiteral(""));
    EXPECT_FALSE(page->canConfirm());
    page->renameTeam(1, QStringLiteral("Blue"));
    page->confirm();
    EXPECT_THAT(names(game.teams()), ElementsAre("  Red Team ", "Blue", "Green", "Purple"));
}

} // namespace
} // namespace tallyhoop::test
