// Sizes and positions of windows are given in twips (1440 to the inch); the
// code keeps those numbers and converts them here, at the screen's logical
// resolution.
#pragma once

namespace kyv {

int twips_to_px(double twips);
double px_to_twips(int px);
// The screen's logical dots per inch (96 when there is no screen).
double screen_dpi();

}  // namespace kyv
