// TELVO's own bytes for a sequence of captured frames (capture_frames.py): each frame composed by
// the presenter's frame encoder for the terminal type named, from a terminal whose cells are
// not known yet, the cursor hidden as on the run screen. Prints one line:
//   TERM frames N take-over T frames F hand-back H total X
//   frame_bytes FRAMES_FILE TERM
#include <cstdio>
#include <string>

#include "frames_file.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_frame.h"

int main(int argc, char** argv) {
  using namespace telvo;
  if (argc != 3) {
    std::fprintf(stderr, "usage: frame_bytes FRAMES_FILE TERM\n");
    return 2;
  }
  const std::vector<ScreenCells> frames = bench::ReadFrames(argv[1]);
  TerminalCaps caps;
  if (frames.empty() || !LoadTerminalCaps(argv[2], caps)) {
    std::fprintf(stderr, "frame_bytes: no frames in %s, or no terminal %s\n", argv[1], argv[2]);
    return 1;
  }
  TerminalView shown;
  std::size_t bytes = 0;
  for (const ScreenCells& cells : frames)
    bytes += ComposeFrame(caps, shown, cells, CursorState{.visible = false}, {}, 0).size();
  std::printf("%s frames %zu take-over %zu frames %zu hand-back %zu total %zu\n", argv[2],
              frames.size(), caps.takeOver.size(), bytes, caps.handBack.size(),
              caps.takeOver.size() + bytes + caps.handBack.size());
  return 0;
}
