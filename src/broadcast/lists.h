#pragma once

#include "publish/context.h"

namespace castellink::broadcast {

// MakeStartList (trigger 3): per ticked discipline the rotation plan and every athlete's start
// positions, for the checked sessions; saved, shown and posted.
void makeStartList(publish::PublishContext &context);
// MakeAthleteList (trigger 4): every athlete of the meet, both disciplines, all sessions.
void makeAthleteList(publish::PublishContext &context);

} // namespace castellink::broadcast
