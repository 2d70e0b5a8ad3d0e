#pragma once

#include "core/CardFiles.h"
#include "core/Records.h"

class Session;

// What the card editor is doing with the card on its screen.
enum class EditMode {
    Star, // browsing the cards
    New,  // a new card or a copy is being entered and is not in the file yet
    Korr, // a new card was saved and stays on screen
};

// Why the card editor is activated again: to show the card numbered CurCardNo, or to keep the
// card whose account was just open.
enum class ScreenReason { Anketa, Uslugi };

// The card state the card screens share: the card editor's buffers, the card the editor shows
// when it is next activated, and the card file the card lists work on. Screens that show a
// card of their own hold its reference instead; nothing else is passed through these buffers.
struct CardState
{
    TAnketa CurCard;   // the card on the card editor's screen
    TAnketa PrevCard;  // the last card shown or saved in the card editor: F3 copies from it
    EditMode CardEditMode = EditMode::Star;
    int CurCardNo = 1; // 1-based: the main file's card the editor shows on its next activation
    ScreenReason CardScreenReason = ScreenReason::Anketa;
    CardFileCode ActiveCardFile = CardFileCode::Gla;
};

// The card state after the start-up: the first new card proposes a stay of six days from the
// operating day, and the editor opens on the last card of the main file.
void StartCardState(CardState &state, Session &session);
