/*
 * Checks that DialogFolderListing turns text typed into a drawn dialog into one absolute path,
 * measured against the folder shown and the home folder, and that its static join does the same
 * for a folder and a row's name. Each case points home at its own folder, shows a folder, resolves
 * the typed text and stops the listing.
 */
#include "ui/DialogFolderListing.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

// Where a path typed into a drawn dialog, or a row's name, lands. A doubled slash at the start would be read as a
// network host ("//quiz.csv" is the URL file://quiz.csv), so every join leaves one slash, whatever the folder ends in.
TEST(DialogFolderListingTest, PathsJoinWithOneSlashWhereverTheFolderIs)
{
    QTemporaryDir home;
    QTemporaryDir base;
    ASSERT_TRUE(home.isValid() && base.isValid());
    // A real folder one level below base, so "../quiz.csv" typed in it resolves into base.
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("decks")));
    const QString decks = base.path() + QStringLiteral("/decks");
    const struct
    {
        // Names the case in each failure message.
        const char* fault;
        QString home;
        QString shown;
        QString typed;
        // Expected result: folders lose their trailing slash, so "tmp/" in "/" gives "/tmp".
        QString resolved;
    } cases[] = {
        {"a file in the root folder", home.path(), "/", "quiz.csv", "/quiz.csv"},
        {"a folder in the root folder", home.path(), "/", "tmp/", "/tmp"},
        {"a folder shown with a trailing slash", home.path(), decks + "/", "quiz.csv", decks + "/quiz.csv"},
        {"a folder shown with doubled trailing slashes", home.path(), decks + "//", "quiz.csv", decks + "/quiz.csv"},
        {"a typed path with doubled slashes", home.path(), base.path(), "decks//quiz.csv", decks + "/quiz.csv"},
        {"up from a folder below the root", home.path(), decks, "../quiz.csv", base.path() + "/quiz.csv"},
        {"a full path typed", home.path(), decks, "//etc//hosts/", "/etc/hosts"},
        {"home alone", home.path(), decks, "  ~ ", home.path()},
        {"below home", home.path(), decks, "~/quiz.csv", home.path() + "/quiz.csv"},
        {"below a home that is the root folder", "/", decks, "~/quiz.csv", "/quiz.csv"},
        {"below a home written with a trailing slash", home.path() + "/", decks, "~/quiz.csv",
         home.path() + "/quiz.csv"},
        {"a tilde inside a name is a name", home.path(), decks, "~quiz.csv", decks + "/~quiz.csv"},
    };
    for (const auto& c : cases) {
        // Built inside the loop, so home points at the case's folder before the listing exists.
        test::HomeFolder pointedHome(c.home);
        DialogFolderListing listing;
        listing.show(c.shown);
        EXPECT_EQ(listing.resolve(c.typed), c.resolved) << c.fault;
        // An empty host shows the path began with a single slash, since "//quiz.csv" would make
        // quiz.csv the host.
        EXPECT_EQ(QUrl::fromLocalFile(listing.resolve(c.typed)).host(), QString()) << c.fault;
        listing.stop();
    }
    // Also called directly: "/" plus "quiz.csv" gives "/quiz.csv", and decks + "//" plus
    // "quiz.csv" gives decks + "/quiz.csv".
    EXPECT_EQ(DialogFolderListing::join(QStringLiteral("/"), QStringLiteral("quiz.csv")), QStringLiteral("/quiz.csv"));
    EXPECT_EQ(DialogFolderListing::join(decks + QStringLiteral("//"), QStringLiteral("quiz.csv")),
              decks + QStringLiteral("/quiz.csv"));
}

} // namespace
} // namespace tallyhoop
