// window.dat: whatever it holds, the window lands wholly on the screen and at
// least at its smallest size; the place it gets is written and read back to
// the same place.
#include <cmath>

#include "fuzz_support.h"
#include "memory/layouttables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::put_program_file(QStringLiteral("window.dat"), data, size);
    const WindowRect screen{0, 0, 28800, 16200};
    const WindowRect current{600, 600, 12000, 9000};
    const WindowPlacement first = read_window_dat();
    const WindowRect r = place_on_screen(first, current, screen);
    fuzz::require(r.left >= screen.left && r.top >= screen.top &&
                      r.left + r.width <= screen.left + screen.width &&
                      r.top + r.height <= screen.top + screen.height,
                  "the window is not wholly on the screen");
    fuzz::require(r.width >= kMinWindowWidth && r.height >= kMinWindowHeight,
                  "the window is smaller than its smallest size");

    fuzz::require(write_window_dat(r.left, r.top, r.width, r.height, first.maximised ? 2 : 0),
                  "window.dat not written");
    const WindowPlacement again = read_window_dat();
    const WindowRect r2 = place_on_screen(again, current, screen);
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1; };
    fuzz::require(again.maximised == first.maximised, "the window state does not survive");
    fuzz::require(near(r2.left, r.left) && near(r2.top, r.top) && near(r2.width, r.width) &&
                      near(r2.height, r.height),
                  "the window's place does not survive window.dat");
    return 0;
}
