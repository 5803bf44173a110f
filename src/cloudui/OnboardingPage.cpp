/*
 * Builds the first-run tour's information pages once and hands out that same list on every later
 * call. A local helper turns UTF-8 literals into a page and gives each page a fresh random
 * identifier, so the identifiers differ between runs but stay fixed within one.
 */
#include "cloudui/OnboardingPage.h"

namespace tallyhoop {

namespace {

OnboardingPage page(const char* symbol, const char* image, const char* title, const char* body)
{
    // The identifier comes from QUuid::createUuid, so two pages with identical text would still
    // get different identifiers.
    return {QUuid::createUuid(), QString::fromUtf8(symbol), QString::fromUtf8(image), QString::fromUtf8(title),
            QString::fromUtf8(body)};
}

} // namespace

const QList<OnboardingPage>& onboardingPages()
{
    // A function-local static is built on the first call only, and C++ makes that first build
    // thread-safe. Later calls return a reference to this same list. The first page has an empty
    // image name, so it has no artwork.
    static const QList<OnboardingPage> pages{
        page("bolt.fill", "", "Welcome to Tallyhoop",
             "Host live quiz games your whole class plays together on their phones — no student accounts, no apps to "
             "install."),
        page("square.grid.2x2.fill", "OnboardingPickGame", "Pick a game, or build your own",
             "Start from a ready-made deck or write your own questions. Choose from six modes — classic quiz, "
             "Jeopardy, team play, flashcard race, and more."),
        page("qrcode", "OnboardingStudentsJoin", "Students join in seconds",
             "Open the Game Display on your projector or TV. Students scan the QR code or type the PIN on any phone "
             "or laptop — and they're in."),
        page("slider.horizontal.3", "OnboardingRunShow", "You run the show",
             "Advance questions, reveal answers, and keep score right from your computer. The whole class follows "
             "along on the big screen."),
    };
    return pages;
}

} // namespace tallyhoop
