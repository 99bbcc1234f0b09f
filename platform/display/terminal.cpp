#include "platform/display/terminal.h"

#include "platform/display/transcript.h"

namespace display {

// Until the terminal display exists, a person sees the transcript.
std::unique_ptr<Display> MakeTerminal() { return MakeTranscript(StdoutSink()); }

}  // namespace display
