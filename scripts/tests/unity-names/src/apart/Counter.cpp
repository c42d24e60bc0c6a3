// A macro of its own, undefined where the file ends: Writer.cpp's function of that name never
// meets it.
#define twice(x) ((x)*2)

namespace km {
int count() {
    return twice(1) / 2;
}
} // namespace km

#undef twice
