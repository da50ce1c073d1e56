// The anchor of the layer link checks (see the top CMakeLists.txt): each
// check is one layer linked whole into a shared object that must leave no
// symbol undefined, so a call from a layer into one above it fails to link.
namespace layercheck {
int anchor() {
    return 0;
}
}  // namespace layercheck
