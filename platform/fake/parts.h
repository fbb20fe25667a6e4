// How the pieces of the fake backend are reset together.
#pragma once

namespace fake {

void reset_files();
void reset_process();
void reset_console();

}  // namespace fake
