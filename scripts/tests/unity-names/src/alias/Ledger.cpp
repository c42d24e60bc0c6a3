namespace km {
typedef int Id;
Id ledgerId() {
    return 1;
}
} // namespace km
