/*
 * Tests for SoundManager that run it over a fake effect loader, which records every player call as
 * a journal line such as "tick volume 0.8", "tick stop" or "tick play". A table of rules gives
 * each case an optional setup, an action and the journal the action alone must leave. Further
 * tests check stopAll, the starting volume and mute state, and that the bundled sound files
 * decode. The last test drives a whole game through the engine fixture and checks the order in
 * which sounds start.
 */
#include "app/SoundManager.h"
#include "EngineFixture.h"
#include "FakeEffectPlayer.h"
#include "TestSupport.h"

#include <QSoundEffect>
#include <QUrl>

#include <gmock/gmock.h>

#include <functional>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One table case: the journal that action must leave on a fresh manager after before has run.
struct PlayRule
{
    const char* name;
    // May be left empty, in which case the loop skips it.
    std::function<void(SoundManager&, FakeEffects&)> before;
    std::function<void(SoundManager&)> action;
    QStringList expected;
};

TEST(SoundManager, PlayRules)
{
    const PlayRule rules[] = {
        {"a sound plays at the volume in force",
         {},
         [](SoundManager& sounds) { sounds.play(GameSound::question); },
         {"question volume 0.8", "question stop", "question play"}},
        {"muted: nothing plays and a playing sound goes on",
         [](SoundManager& sounds, FakeEffects& effects) {
             // Marks gameover as already sounding before mute is set, so the empty expected
             // journal shows that play under mute neither stops it nor starts anything.
             effects.players[GameSound::gameover]->playing = true;
             sounds.setMuted(true);
         },
         [](SoundManager& sounds) {
             sounds.play(GameSound::gameover);
             sounds.play(GameSound::tick);
         },
         {}},
        {"a sound that is sounding restarts from the start",
         [](SoundManager&, FakeEffects& effects) { effects.players[GameSound::tick]->playing = true; },
         [](SoundManager& sounds) { sounds.play(GameSound::tick); },
         {"tick volume 0.8", "tick stop", "tick play"}},
        {"the urgent tick is not cut off by itself",
         [](SoundManager&, FakeEffects& effects) { effects.players[GameSound::tickUrgent]->playing = true; },
         [](SoundManager& sounds) { sounds.play(GameSound::tickUrgent); },
         {"tick_urgent volume 0.8"}},
        {"the urgent tick starts when it is silent",
         {},
         [](SoundManager& sounds) { sounds.play(GameSound::tickUrgent); },
         {"tick_urgent volume 0.8", "tick_urgent play"}},
        {"a volume change waits for the next play",
         [](SoundManager&, FakeEffects& effects) { effects.players[GameSound::gameover]->playing = true; },
         [](SoundManager& sounds) {
             // setVolume itself leaves no journal line even with gameover sounding; the new level
             // shows up only as the volume set by the following play.
             sounds.setVolume(0.25F);
             sounds.play(GameSound::correct);
         },
         {"correct volume 0.25", "correct stop", "correct play"}},
        {"a sound without a file is silent, the others play",
         {},
         [](SoundManager& sounds) {
             // The loader gives wrong no player, so this call leaves no journal line and no app
             // log line.
             sounds.play(GameSound::wrong);
             sounds.play(GameSound::correct);
         },
         {"correct volume 0.8", "correct stop", "correct play"}},
    };
    for (const PlayRule& rule : rules) {
        SCOPED_TRACE(rule.name);
        FakeEffects effects;
        LogCapture log;
        // Every case's manager is built with wrong refused by the loader.
        SoundManager sounds(effects.loader({GameSound::wrong}));
        if (rule.before) {
            rule.before(sounds, effects);
        }
        // Drops the lines from construction and the setup step, so only the action's lines are
        // compared.
        effects.takeJournal();
        rule.action(sounds);
        EXPECT_EQ(effects.takeJournal(), rule.expected);
        // The missing wrong file and every case must pass without any line in the app log
        // category.
        EXPECT_THAT(log.texts(QStringLiteral("app")), IsEmpty());
    }
}

TEST(SoundManager, StopAllWithNothingPlayingLeavesEverythingSilent)
{
    FakeEffects effects;
    SoundManager sounds(effects.loader());
    sounds.stopAll();
    // With nothing playing, stopAll must leave every player silent and must never start one.
    for (const auto& entry : effects.players) {
        EXPECT_FALSE(entry.second->isPlaying());
    }
    for (const QString& entry : effects.journal) {
        EXPECT_FALSE(entry.endsWith(QStringLiteral(" play"))) << entry.toStdString();
    }
}

TEST(SoundManager, StartsUnmutedAtTheDefaultVolume)
{
    FakeEffects effects;
    SoundManager sounds(effects.loader());
    EXPECT_FALSE(sounds.isMuted());
    EXPECT_FLOAT_EQ(sounds.volume(), 0.8F);
    // One player per sound: question, correct, wrong, gameover, tick and urgent tick.
    EXPECT_EQ(effects.players.size(), 6u);
}

// Catches a file the audio class refuses (a 32-bit or extensible WAV decodes to an error, not to Ready).
TEST(SoundManager, EveryBuiltInSoundLoadsReady)
{
    const auto loader = resourceEffectLoader();
    for (const GameSound sound : {GameSound::question, GameSound::correct, GameSound::wrong, GameSound::gameover,
                                  GameSound::tick, GameSound::tickUrgent}) {
        const QString name = gameSoundRawValue(sound);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(loader(sound) != nullptr);
        QSoundEffect effect;
        effect.setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
        // ASSERT ends the test if the effect reaches neither Ready nor Error while waiting, so
        // status is never read mid-load.
        ASSERT_TRUE(waitUntil(
            [&] { return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error; }));
        EXPECT_EQ(effect.status(), QSoundEffect::Ready);
    }
}

using SoundSequenceTest = EngineFixture;

TEST_F(SoundSequenceTest, AHeadlessGamePlaysTheEnginesSequence)
{
    FakeEffects effects;
    // Fake sounds finish as soon as they start, so each urgent tick finds the previous one silent
    // and is not swallowed by the no-restart rule.
    effects.soundsEndAtOnce = true;
    const auto manager = std::make_shared<SoundManager>(effects.loader());
    game.setSoundPlayer(manager);

    students->admit(QStringLiteral("Ann"));
    startQuestions(GameType::regularQuiz, makeDeck(1), limit(8));
    // The expected list holds eight tick starts, three plain and then five urgent, for the eight
    // seconds advanced under the eight-second limit.
    advance(8s);
    game.openNextQuestion();

    QStringList started;
    for (const QString& entry : effects.journal) {
        if (entry.endsWith(QStringLiteral(" play"))) {
            // Removing the five characters of " play" leaves just the sound's name.
            started.append(entry.chopped(5));
        }
    }
    EXPECT_THAT(started, ElementsAre("question", "tick", "tick", "tick", "tick_urgent", "tick_urgent", "tick_urgent",
                                     "tick_urgent", "tick_urgent", "correct", "gameover"))
        << effects.journal.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tallyhoop::test
