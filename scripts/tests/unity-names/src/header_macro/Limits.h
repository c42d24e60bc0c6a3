#pragma once

// A function-like macro, as some platforms' headers define: every call of that name after it
// becomes an expression.
#define larger(a, b) ((a) > (b) ? (a) : (b))
