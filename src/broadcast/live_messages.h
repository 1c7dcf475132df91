#pragma once

#include "publish/context.h"

namespace castellink::broadcast {

// SendCurrentAthlete (trigger 1) and SendLastScore (trigger 2): a short message about the
// athlete, shown and posted to the Deko units. An unknown competitor number changes nothing.
void sendCurrentAthlete(publish::PublishContext &context, int compNum, int eventNum, int rotation);
void sendLastScore(publish::PublishContext &context, int compNum, int eventNum, int rotation);

} // namespace castellink::broadcast
