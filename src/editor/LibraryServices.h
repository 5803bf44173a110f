#pragma once

#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "support/MainScheduler.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

class DeckGenerator;
class Settings;

// What the deck and board libraries and their editors work with: the library itself, the game whose chosen content
// they outline, the main thread's scheduler for their timers and workers' answers, and the settings the checks read.
// Made by the view that places a library; all of them outlive it. Main thread only.
class LibraryServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view that places a library")

public:
    struct Parts
    {
        DeckManager& library;
        GameManager& game;
        MainScheduler& scheduler;
        // None where a test needs no settings: the checks then leave out what a setting would switch on.
        Settings* settings = nullptr;
        // The language model that drafts questions from a topic; none where a test needs none.
        DeckGenerator* generator = nullptr;
    };

    explicit LibraryServices(Parts parts, QObject* parent = nullptr) : QObject(parent), m_parts(parts) {}

    DeckManager& library() const { return m_parts.library; }
    GameManager& game() const { return m_parts.game; }
    MainScheduler& scheduler() const { return m_parts.scheduler; }
    Settings* settings() const { return m_parts.settings; }
    DeckGenerator* generator() const { return m_parts.generator; }

private:
    Parts m_parts;
};

} // namespace tallyhoop
