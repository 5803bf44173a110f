#pragma once

#include "engine/GameManager.h"
#include "library/DeckManager.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// What the deck and board libraries work with: the library itself and the game whose chosen content they outline.
// Made by the view that places a library; both managers outlive it. Main thread only.
class LibraryServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view that places a library")

public:
    LibraryServices(DeckManager& library, GameManager& game, QObject* parent = nullptr)
        : QObject(parent), m_library(library), m_game(game)
    {}

    DeckManager& library() const { return m_library; }
    GameManager& game() const { return m_game; }

private:
    DeckManager& m_library;
    GameManager& m_game;
};

} // namespace tallyhoop
