#pragma once

// Powers of two for the number editors that snap to them. Computed in 64 bits:
// a power beyond the int range comes back as INT_MAX, which no editor range
// that ends at or below 2^30 accepts.

// n itself for n <= 1, else the smallest power of two >= n.
int nextPowerOfTwo(int n);
// 0 for 0, 1 for every n below 2 (negative n too), else the largest power of two <= n.
int previousPowerOfTwo(int n);
// 0 for 0, 1 for 1 and every negative n, else the nearer of the two powers
// around n; a tie goes to the larger one (3 gives 4, 6 gives 8).
int nearestPowerOfTwo(int n);
