#pragma once

#include "KeyReach.h"
#include "KeyboardSteps.h"
#include "LibraryFixture.h"
#include "QmlHarness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

namespace tallyhoop::test {

// A library screen on an offscreen window over the real library: what the deck and board screens' tests read of it.
class LibraryViewFixture : public LibraryFixture
{
protected:
    // Runs the library's scheduled work and the window's events until `done`.
    bool waitFor(const std::function<bool()>& done)
    {
        const bool reached = settleUntil([&] {
            harness.settle();
            return done();
        });
        harness.settle();
        return reached;
    }
    bool shows(const QString& objectName)
    {
        QQuickItem* item = harness.find(objectName);
        return item && item->isVisible();
    }
    bool popupOpen(const QString& objectName)
    {
        QObject* popup = harness.findObject(objectName);
        return popup && popup->property("opened").toBool();
    }
    QString text(const QString& objectName)
    {
        QQuickItem* item = harness.find(objectName);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(objectName);
    }
    // Texts anywhere in the window, popups included, that would be read as markup (a field's own placeholder left
    // out).
    QStringList richTexts()
    {
        QStringList found;
        for (const QString& text : QmlHarness::richTexts(harness.window()->contentItem())) {
            if (!text.startsWith(QLatin1String("QQuickPlaceholderText:"))) {
                found.append(text);
            }
        }
        return found;
    }

    // What the window shows now, popups included, as a teacher at the keyboard alone finds it: nothing that takes a
    // click that Tab can't reach, no Tab trap, and no button that Return does not press. `allowed` names the items
    // left out.
    void expectKeysReachEverything(const QString& screen, QSet<QString> allowed = {})
    {
        // A click on a stepper's number only hands the keys to its "−" and "+", which Tab reaches.
        allowed.insert(QStringLiteral("QQuickTapHandler in stepperLabel"));
        harness.settle();
        const KeyWalk walk = walkKeys(harness.window(), allowed);
        EXPECT_TRUE(walk.clean()) << screen.toStdString() << ":\n" << walk.describe().toStdString();
    }

    // The card whose cell (named `cellPrefix` and its index) holds the keys now; -1 when none does.
    int cardWithKeys(KeyboardSteps& teacher, const QString& cellPrefix)
    {
        for (QQuickItem* item = teacher.focused(); item; item = item->parentItem()) {
            if (item->objectName().startsWith(cellPrefix)) {
                bool number = false;
                const int index = item->objectName().mid(cellPrefix.size()).toInt(&number);
                return number ? index : -1;
            }
        }
        return -1;
    }
    struct ArrowStep
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int card; // where the keys are afterwards
    };
    // From the keys on the control named `control` of a card in the grid named `grid`, each arrow of `steps` pressed
    // in turn: the keys are on that control of the card the step names, with its ring, the card whole in the grid's
    // view.
    void expectArrowsWalk(KeyboardSteps& teacher, const QString& grid, const QString& cellPrefix,
                          const QString& control, std::initializer_list<ArrowStep> steps)
    {
        QQuickItem* view = harness.find(grid);
        ASSERT_NE(view, nullptr);
        for (const ArrowStep& step : steps) {
            SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString() + " to card " +
                         std::to_string(step.card));
            teacher.press(step.key, step.modifiers);
            ASSERT_EQ(cardWithKeys(teacher, cellPrefix), step.card)
                << "the keys are on " << teacher.focusedName().toStdString();
            QQuickItem* focused = teacher.focused();
            EXPECT_EQ(focused->objectName().toStdString(), control.toStdString());
            EXPECT_TRUE(KeyboardSteps::showsFocusRing(focused));
            const QRectF shown = focused->mapRectToItem(view, QRectF(0, 0, focused->width(), focused->height()));
            EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(shown)) << "the card is out of sight";
        }
    }

    // A model a view binds to outlives the view.
    std::unique_ptr<QObject> keptModel;
    QmlHarness harness;
};

} // namespace tallyhoop::test
