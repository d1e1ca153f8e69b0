#pragma once

// The class names under which the windows register and are opened. A name is a constant here,
// so a misspelt one fails to build instead of opening nothing.

namespace tavun::app {

struct WindowName
{
    const char* text;
};

namespace windows {

// Shell: settings and service dialogs.
inline constexpr WindowName TfmPeriod {"TfmPeriod"};
inline constexpr WindowName TfmSetup {"TfmSetup"};
inline constexpr WindowName TfmPodkl {"TfmPodkl"};
inline constexpr WindowName TfmDispTool {"TfmDispTool"};

// The register and a person's records.
inline constexpr WindowName TfmPeople {"TfmPeople"};
inline constexpr WindowName TfmDfiltr {"TfmDfiltr"};
inline constexpr WindowName TfmPedit {"TfmPedit"};
inline constexpr WindowName TfmKartinp {"TfmKartinp"};
inline constexpr WindowName TfmPpriv {"TfmPpriv"};
inline constexpr WindowName TfmPredit {"TfmPredit"};
inline constexpr WindowName TfmMedotv {"TfmMedotv"};
inline constexpr WindowName TfmSerol {"TfmSerol"};
inline constexpr WindowName TfmVybgrr {"TfmVybgrr"};

// The reference books and the register import.
inline constexpr WindowName TfmSprav {"TfmSprav"};
inline constexpr WindowName TfmSpr {"TfmSpr"};
inline constexpr WindowName TfmAdm {"TfmAdm"};
inline constexpr WindowName TfmOtv {"TfmOtv"};
inline constexpr WindowName TfmRab {"TfmRab"};
inline constexpr WindowName TfmOrg {"TfmOrg"};
inline constexpr WindowName TfmUch {"TfmUch"};
inline constexpr WindowName TfmUchs {"TfmUchs"};
inline constexpr WindowName TfmEditsite {"TfmEditsite"};
inline constexpr WindowName TfmNUMDOM {"TfmNUMDOM"};
inline constexpr WindowName TfmS_vozr {"TfmS_vozr"};
inline constexpr WindowName TfmSinf {"TfmSinf"};
inline constexpr WindowName TfmGr {"TfmGr"};
inline constexpr WindowName TfmDrug {"TfmDrug"};
inline constexpr WindowName TfmSovmin {"TfmSovmin"};
inline constexpr WindowName TfmSser {"TfmSser"};
inline constexpr WindowName TfmImport {"TfmImport"};

// The report generator.
inline constexpr WindowName TfmRep1 {"TfmRep1"};
inline constexpr WindowName TfmLoadrep {"TfmLoadrep"};

} // namespace windows

} // namespace tavun::app
