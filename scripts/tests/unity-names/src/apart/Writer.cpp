// The names Reader.cpp and Counter.cpp declare, kept in a namespace of this file's own.
namespace km::writer {
namespace {
int helper(int x) {
    return x * 2;
}
int count() {
    return 2;
}
int twice(int x) {
    return x * 2;
}
constexpr int smaller = 1;
} // namespace
int writerValue() {
    return helper(2) + count() + twice(smaller);
}
} // namespace km::writer
