// The splitter's own settings: its last split size, unit and part-name style, saved with its
// position when it closes and applied when the next splitter opens.
#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/splitter.h"

namespace {

// Applies a stored combo selection; only 1 and 2 change the default index 0.
void ApplyStoredSelection(const SettingsReader& reader, HWND splitter, const char* name, int comboId)
{
    int32_t index = 0;
    if (ReadInt32(reader, name, &index) && (index == 1 || index == 2)) {
        SendDlgItemMessageW(splitter, comboId, CB_SETCURSEL, index, 0);
    }
}

}  // namespace

void SaveSplitSettings(HWND splitter, const char* name)
{
    const RegistryKey key = OpenSettingsForWriting();
    if (!key) {
        return;
    }
    WriteWindowPos(key.get(), splitter, name);

    BOOL isNumber = FALSE;
    const UINT amount = GetDlgItemInt(splitter, IDC_SPLIT_SIZE, &isNumber, FALSE);
    if (isNumber) {
        WriteBinaryValue(key.get(), kSplitAmountValue, &amount, sizeof amount);
    }
    WriteInt32(key.get(), kByteKbMbValue,
               static_cast<int32_t>(SendDlgItemMessageW(splitter, IDC_SPLIT_UNITS, CB_GETCURSEL, 0, 0)));
    WriteInt32(key.get(), kSplitExtValue,
               static_cast<int32_t>(SendDlgItemMessageW(splitter, IDC_SPLIT_EXTENSION, CB_GETCURSEL, 0, 0)));
}

void LoadSplitSettings(HWND splitter, const char* name)
{
    const SettingsReader reader = OpenSettingsForReading();
    PlaceToolWindow(reader, splitter, name);
    ShowWindow(splitter, SW_SHOWDEFAULT);

    int32_t amount = 0;
    if (ReadInt32(reader, kSplitAmountValue, &amount) && amount > 0) {
        SetDlgItemInt(splitter, IDC_SPLIT_SIZE, static_cast<UINT>(amount), TRUE);
    }
    ApplyStoredSelection(reader, splitter, kByteKbMbValue, IDC_SPLIT_UNITS);
    ApplyStoredSelection(reader, splitter, kSplitExtValue, IDC_SPLIT_EXTENSION);
}
