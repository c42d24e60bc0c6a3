namespace km {
int count() {
    return 1;
}
} // namespace km
