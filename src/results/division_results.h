#pragma once

#include "publish/context.h"

namespace castellink::results {

// MakeDivisionResults, for meets of the sanctioning organisation "SO": per discipline and level one
// results message in all-around order with each athlete's division, saved as MeetCode + level +
// "WomenDivisionResults"/"MenDivisionResults" + suffix + ".xml". No page. With `send` each message
// is shown and posted to the Deko units.
void makeDivisionResults(publish::PublishContext &context, bool send);

} // namespace castellink::results
