#pragma once
// Assets that a host brings in after the launch: the browser fetches the pictures of the
// families few children start with once the game runs, so that the first visit is small. A
// board must not open before its pictures are in, or it shows a blank board.
#include <functional>
#include <string>
#include <vector>

namespace shell {

// The host's side: `wait` is called when a screen needs assets that are not in yet (the host
// shows its loading bar and fetches them); the host calls lateAssetsArrived() once they are.
// No host: every asset the game has is all there is.
void setLateAssetHost(std::function<void()> wait);
void lateAssetsArrived();

// Runs `then` at once when every named asset is in, or when no host brings more; otherwise
// once the host says they have arrived, if the scene of the call is still the current one by
// then (the child may have gone back meanwhile). A later call replaces an earlier waiting one.
void whenAssetsIn(const std::vector<std::string>& names, std::function<void()> then);

struct FamilyDescription;
// The same for what the board of glyph n (alphabetCNT) draws and says: its three pictures and
// its voice.
void whenBoardIn(const FamilyDescription& family, int n, std::function<void()> then);

}  // namespace shell
