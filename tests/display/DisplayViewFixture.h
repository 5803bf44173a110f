#pragma once

#include "DisplayFixture.h"
#include "QmlHarness.h"

#include <QLinearGradient>
#include <QPainter>

namespace tallyhoop::test {

inline const QString kDisplayModule = QStringLiteral("Tallyhoop.Display");

// The Game Display's views loaded as the window shows them, on the real services; QML warnings fail the test and
// every text must be plain. Screenshots land in the build tree's screenshots folder.
class DisplayViewFixture : public DisplayFixture
{
protected:
    ~DisplayViewFixture() override
    {
        // Qt 6.4's software scene graph keeps a picture's texture until the window is asked to release its
        // resources after a frame without it; closing the window alone leaves the texture behind.
        if (harness.root()) {
            harness.root()->setVisible(false);
            harness.window()->grabWindow();
            harness.window()->releaseResources();
            harness.settle();
        }
    }

    QVariantMap withServices(QVariantMap properties = {}) const
    {
        properties.insert(QStringLiteral("services"), QVariant::fromValue(services.get()));
        return properties;
    }

    QQuickItem* loadRoot(QVariantMap properties = {}, QSize size = QSize(1280, 800))
    {
        QQuickItem* root =
            harness.load(kDisplayModule, QStringLiteral("GameDisplayRoot"), withServices(properties), size);
        if (root) {
            waitForScreen();
        }
        return root;
    }

    // Until the cross-fade has ended: one screen shown fully, the other slot released.
    void waitForScreen()
    {
        const auto done = [this] {
            QQuickItem* a = harness.find(QStringLiteral("screenSlotA"));
            QQuickItem* b = harness.find(QStringLiteral("screenSlotB"));
            if (!a || !b) {
                return false;
            }
            const auto settled = [](QQuickItem* shown, QQuickItem* other) {
                return shown->opacity() == 1.0 && other->property("status").toInt() == 0;
            };
            return settled(a, b) || settled(b, a);
        };
        EXPECT_TRUE(waitUntil(done, std::chrono::seconds(5)));
        harness.settle();
    }

    void expectPlainTexts() { EXPECT_EQ(QmlHarness::richTexts(harness.root()), QStringList()); }

    QString pictureFile()
    {
        const QString path = home.path() + QStringLiteral("/volcano.png");
        QImage image(900, 560, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 560);
        sky.setColorAt(0, QColor(0x4a, 0x90, 0xd9));
        sky.setColorAt(1, QColor(0xf5, 0xc2, 0x7a));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(0x5b, 0x3a, 0x29));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygon({QPoint(150, 560), QPoint(420, 160), QPoint(500, 160), QPoint(780, 560)}));
        painter.end();
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A board whose columns carry `names`, with a picture on the first column's second clue and a final round.
    JeopardyBoard namedBoard(const QStringList& names, int rows = 5)
    {
        JeopardyBoard board = boardOf(int(names.size()), rows);
        for (qsizetype c = 0; c < names.size(); ++c) {
            board.categories[c].name = names[c];
        }
        board.categories[0].clues[1].text = QStringLiteral("This city on the Seine is home to the Louvre.");
        board.categories[0].clues[1].imagePath = pictureFile();
        JeopardyFinalRound round;
        round.id = QUuid::createUuid();
        round.category = QStringLiteral("Volcanoes");
        round.clue = QStringLiteral("This Italian volcano buried Pompeii in the year 79.");
        round.answer = QStringLiteral("Mount Vesuvius");
        board.finalRound = round;
        return board;
    }

    Deck quizDeck()
    {
        Deck deck = deckOf(10);
        deck.questions[0].text = QStringLiteral("What is the capital of France?");
        deck.questions[0].choices = {"Berlin", "Paris", "Madrid", "Rome"};
        return deck;
    }

    QmlHarness harness;
};

} // namespace tallyhoop::test
