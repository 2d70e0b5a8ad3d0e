#pragma once

#include "occupancy/GridModel.h"
#include "occupancy/GridSelection.h"

// How the check-in form was left: a card saved, or a new guest not taken.
enum class PoselOutcome { None, Posel, Otkaz };

// The state of the occupancy grid that outlives one showing of the grid screen: the view,
// the dates of the day columns, the stay a new booking proposes and what the clerk last
// pointed at.
struct GridState
{
    Grid::View GridMode = Grid::View::Shah;
    Grid::DayDates DayDate{};
    int StayPeriod = 7;
    ::GridSelection GridSelection;
    PoselOutcome PoselMark = PoselOutcome::None;
};
