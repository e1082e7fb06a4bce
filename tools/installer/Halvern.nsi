; Halvern's Windows installer, built by makensis (see CMakeLists.txt beside
; this file). A 64-bit installer: the plug-in and the programs are x64 only.
;
; Defines from the build: VERSION, STAGE (folder of the files to install),
; OUTFILE, LICENSE, SIZE_KB, ICON (the app's icon, for the installer and the
; uninstaller), INSTALL_BUNDLE (the bundle's SetOutPath and File
; commands, file by file in sorted order, so that every build packs them in
; the same order), and INSTALL_PRESETS and REMOVE_PRESETS (lists of the
; factory presets' File and Delete commands).
;
; Installs the VST3 bundle where every VST3 host looks for plug-ins (and the
; CLAP plug-in where CLAP hosts do), the app
; and the command-line programs into Program Files, the factory presets where
; Windows VST3 hosts look for every user's presets, a Start-menu entry for the
; app, and an uninstaller listed in Add/Remove Programs. /S installs silently.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Halvern"
!define COMPANY "Tarn Audio"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${COMPANY} ${PRODUCT}"
!define VST3_DIR "$COMMONFILES64\VST3\${PRODUCT}.vst3"
!define CLAP_DIR "$COMMONFILES64\CLAP"
; C:\ProgramData\VST3 Presets\Tarn Audio\Halvern ($APPDATA is ProgramData for
; all users).
!define PRESETS_COMPANY_DIR "$APPDATA\VST3 Presets\${COMPANY}"
!define PRESETS_DIR "${PRESETS_COMPANY_DIR}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
; Installing again goes where the first install went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; NSIS itself reads /D= only unquoted; a launcher that quotes an argument
; with a space ("/D=C:\My Plug-ins\Halvern") would have it ignored. /D= is
; the last argument, so the rest of the command line is the folder.
Function ReadQuotedInstallDir
    StrLen $1 $CMDLINE
    StrCpy $2 0
    loop:
        IntCmp $2 $1 done 0 done
        StrCpy $3 $CMDLINE 4 $2
        StrCmp $3 '"/D=' found
        IntOp $2 $2 + 1
        Goto loop
    found:
        IntOp $2 $2 + 4
        StrCpy $3 $CMDLINE "" $2
        StrCpy $4 $3 1 -1
        StrCmp $4 '"' 0 +2
        StrCpy $3 $3 -1
        StrCmp $3 "" done
        StrCpy $INSTDIR $3
    done:
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
    Call ReadQuotedInstallDir
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "${PRODUCT}" SectionMain
    SectionIn RO

    ; The shared folders this install makes are noted, so that the
    ; uninstaller removes them again when nothing else is in them.
    ${IfNot} ${FileExists} "$COMMONFILES64\VST3\*.*"
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "MadeVst3Folder" 1
    ${EndIf}
    ${IfNot} ${FileExists} "$APPDATA\VST3 Presets\*.*"
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "MadePresetsFolder" 1
    ${EndIf}

    ; An earlier install into another folder: its programs go, so that no
    ; copy is left without an entry in Add/Remove Programs.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
        Delete "$0\${PRODUCT}.exe"
        Delete "$0\halvern-render.exe"
        Delete "$0\halvern-inspect.exe"
        Delete "$0\LICENSE.txt"
        Delete "$0\Uninstall.exe"
        RMDir "$0"
    ${EndIf}

    ; A bundle left by an earlier version may hold files this one does not.
    RMDir /r "${VST3_DIR}"
    !include "${INSTALL_BUNDLE}"
    SetOutPath "${CLAP_DIR}"
    File "${STAGE}/${PRODUCT}.clap"

    SetOutPath "$INSTDIR"
    File "${STAGE}/${PRODUCT}.exe"
    File "${STAGE}/halvern-render.exe"
    File "${STAGE}/halvern-inspect.exe"
    File "${STAGE}/LICENSE.txt"

    ; Only the factory presets' own files: a user's presets beside them stay.
    SetOutPath "${PRESETS_DIR}"
    !include "${INSTALL_PRESETS}"
    SetOutPath "$INSTDIR"

    CreateDirectory "$SMPROGRAMS\${COMPANY}"
    CreateShortcut "$SMPROGRAMS\${COMPANY}\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    RMDir /r "${VST3_DIR}"
    Delete "${CLAP_DIR}\${PRODUCT}.clap"
    RMDir "${CLAP_DIR}"

    Delete "$INSTDIR\${PRODUCT}.exe"
    Delete "$INSTDIR\halvern-render.exe"
    Delete "$INSTDIR\halvern-inspect.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; The company folders go only when nothing else of the company's is left.
    RMDir "$PROGRAMFILES64\${COMPANY}"

    ; The factory presets by name; their folders only when nothing else is in
    ; them.
    !include "${REMOVE_PRESETS}"
    RMDir "${PRESETS_DIR}"
    RMDir "${PRESETS_COMPANY_DIR}"

    Delete "$SMPROGRAMS\${COMPANY}\${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${COMPANY}"

    ; The shared folders, when the install made them and nothing else is in them.
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "MadeVst3Folder"
    ${If} $0 == 1
        RMDir "$COMMONFILES64\VST3"
    ${EndIf}
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "MadePresetsFolder"
    ${If} $0 == 1
        RMDir "$APPDATA\VST3 Presets"
    ${EndIf}

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
