namespace km {
using Id = int;
Id memberId() {
    return 2;
}
} // namespace km
