#pragma once

// Whether the program's standard error is a terminal (Windows: a console),
// where a progress line may be drawn and redrawn.
bool StandardErrorIsTerminal();
