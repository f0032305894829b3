// What every measurement function shares: the instance selector and the
// state triple. The result arrays and the READ queries that wait for
// operation complete are skeleton steps (Call::QueryArray, QueryWithOpc).
#pragma once

#include <initializer_list>
#include <string>

#include "skeleton.h"

namespace tvx {

constexpr ViInt32 kFirstInstance = 1;
constexpr ViInt32 kLastInstance = 16;
constexpr Param kInstance = {2, "Instance"};

// Checks `instance` (position 2, "Instance") and selects "i<instance>".
Call& SelectInstance(Call& call, ViInt32 instance);
// The check alone, for functions that format "MEAS<instance>" into a command.
Call& CheckInstance(Call& call, ViInt32 instance);

// The state triple of a measurement through Call::QueryBounded: main "OFF",
// "RDY", "RUN"; sync "PEND", "ADJ", "INV"; resources "QUE", "ACT", "INV", as
// list positions. A token missing or not in its list is an incorrect
// response; then the status check. The outputs may be null.
Call& QueryStates(Call& call, const char* format, std::initializer_list<Arg> args, ViInt32* mainState,
                  ViInt32* syncState, ViInt32* resourcesState);

}  // namespace tvx
