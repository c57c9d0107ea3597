#pragma once
// Sums of the stored counters (coins, experience, sessions, videos): a count that has reached an
// end of int's range stays there, so a stored value at the limit can never overflow at the next start.
#include <climits>

/// `a + b`, held at INT_MAX or INT_MIN instead of overflowing.
inline int saturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

/// `a - b`, held at INT_MAX or INT_MIN instead of overflowing.
inline int saturatingSubtract(int a, int b) {
    int difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? INT_MAX : INT_MIN;
    return difference;
}

/// `value` as an int, held at the nearest end of the range.
inline int saturatingInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
