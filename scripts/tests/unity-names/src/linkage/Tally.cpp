// Keeps a count() of its own beside Counter.cpp's external one: in one batch, a redefinition.
namespace km {
static int count() {
    return 2;
}
int tally() {
    return count();
}
} // namespace km
