// The views' library holds QML and resources only; this translation unit
// gives the static library a member of its own.
namespace appqml {
int anchor() {
    return 0;
}
}  // namespace appqml
