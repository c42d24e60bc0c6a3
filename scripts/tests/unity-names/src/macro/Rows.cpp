namespace km {
constexpr int PAGE_ROWS = 30;
int rows() {
    return PAGE_ROWS;
}
} // namespace km
