// Progress of a radio exchange on the terminal: a bar with percentage on stderr, redrawn in place.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace kvcli {

// The line of a bar: the activity, `width` cells filled in proportion to pos/max, the percentage
// ("Reading [#######.............]  35%"). pos is held within 0 ... max; max 0 or less shows 0 %.
std::string ProgressLine(const std::string& activity, int pos, int max, int width = 30);

// A progress callback for an exchange: draws the bar on `out` when `terminal` is true and nothing
// otherwise. The bar is redrawn only when its line changes, and its line is ended once the
// callback (and every copy of it) is gone, so that what is printed next starts on a line of its own.
std::function<void(int pos, int max)> TerminalProgressBar(const std::string& activity, std::ostream& out,
                                                          bool terminal);
// The same on stderr, drawn only when stderr is a terminal.
std::function<void(int pos, int max)> TerminalProgressBar(const std::string& activity);

} // namespace kvcli
