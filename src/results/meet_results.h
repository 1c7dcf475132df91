#pragma once

#include "publish/context.h"

namespace castellink::results {

// MakeMeetResults: per discipline and level of the checked sessions, one results message
// (MeetCode + level + "WomenResults"/"MenResults" + suffix + ".xml") and one results page (".htm"),
// both added to the upload list. With `send` each message is shown and posted to the Deko units.
void makeMeetResults(publish::PublishContext &context, bool send);

} // namespace castellink::results
