#pragma once

#include <QKeySequence>

// The key sequence that copies the current ID (index 0) or the ID wrapped in
// copy template n (index n): Alt+1 to Alt+9; empty from index 9 on.
QKeySequence copyIdKeySequence(int n);
