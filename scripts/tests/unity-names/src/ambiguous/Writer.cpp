// Keeps a helper of the name Helpers.h declares, which only Reader.cpp reads (through
// Reader.h): in one batch the call below is ambiguous.
namespace km {
namespace {
int helper(int x) {
    return x * 2;
}
} // namespace
int writerValue() {
    return helper(2);
}
} // namespace km
