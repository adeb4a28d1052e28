; The Windows installer: trovask.exe with Qt's DLLs and plugins, the console
; program trovask-export.exe beside it, a Start-menu entry and an uninstaller,
; and the product's registry values, which the programs need and never create
; themselves. Built by the build's `installer` target: makensis -DVERSION=...
; -DFILES=<installed files> -DICON=<trovask.ico> -DOUTFILE=<setup.exe>.
; Silent: setup.exe /S; uninstall.exe /S. Installing over an earlier install
; goes into its folder and keeps the values it finds.
Unicode true
Target amd64-unicode
!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define PRODUCT_KEY "Software\Ostrelund\Trovask"
!define GAME_KEY "Software\Unreal Technology\Installed Apps\UnrealTournament"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trovask"
!define WEB_PAGE "https://trovask.example.org/"

Name "Trovask"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Trovask"
; An earlier install's folder, from its uninstaller's path (quotes and file
; name dropped): an upgrade replaces it in place.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "UninstallString"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show
BrandingText "Trovask ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Trovask"
VIAddVersionKey "CompanyName" "Ostrelund"
VIAddVersionKey "FileDescription" "Trovask setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright © 2026 Ostrelund"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Shown only when not silent, so a silent install starts nothing.
!define MUI_FINISHPAGE_RUN "$INSTDIR\trovask.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Trovask"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Every user's places: the Start menu and the folder for logs and capture files.
Function .onInit
  SetShellVarContext all
FunctionEnd
Function un.onInit
  SetShellVarContext all
FunctionEnd

; Writes a text value of the product's key unless the value exists, of any
; type: a value the user or an earlier install set is kept. Remembers, in the
; uninstall key, that this installer made it.
!macro WriteProductValueOnce NAME TEXT
  SetRegView 32
  ClearErrors
  ReadRegStr $0 HKLM "${PRODUCT_KEY}" "${NAME}"
  ${If} ${Errors}
  ${AndIf} $0 == ""
    WriteRegStr HKLM "${PRODUCT_KEY}" "${NAME}" "${TEXT}"
    SetRegView 64
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Wrote${NAME}" 1
  ${Else}
    SetDetailsPrint listonly ; a long path would be cut in the status line
    DetailPrint "Kept the existing ${NAME}: $0"
    SetDetailsPrint both
  ${EndIf}
  SetRegView 64
!macroend

!macro RemoveProductValueIfWritten NAME
  SetRegView 64
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "Wrote${NAME}"
  ${If} $0 == 1
    SetRegView 32
    DeleteRegValue HKLM "${PRODUCT_KEY}" "${NAME}"
  ${EndIf}
  SetRegView 64
!macroend

Section "Trovask"
  SetOutPath "$INSTDIR"
  File /r "${FILES}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Trovask.lnk" "$INSTDIR\trovask.exe"

  SetRegView 64
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Trovask"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Ostrelund"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trovask.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${WEB_PAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEB_PAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Add/Remove Programs shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; The program makes its logs and capture files in InstalledPath, which
  ; Program Files does not let users write to: a folder of the shared
  ; application data, in which each user can make and delete their own files.
  CreateDirectory "$APPDATA\Ostrelund\Trovask"
  !insertmacro WriteProductValueOnce "InstalledPath" "$APPDATA\Ostrelund\Trovask\"
  ; Empty: the package dialog starts in the game's System folder.
  !insertmacro WriteProductValueOnce "PackageLocation" ""

  ; The game's own installer writes its key, in either view.
  SetRegView 32
  ReadRegStr $1 HKLM "${GAME_KEY}" "Folder"
  ${If} $1 == ""
    SetRegView 64
    ReadRegStr $1 HKLM "${GAME_KEY}" "Folder"
  ${EndIf}
  SetRegView 64
  ${If} $1 == ""
    DetailPrint "Unreal Tournament was not found."
    SetDetailsPrint listonly
    DetailPrint "Its key HKLM\${GAME_KEY} has no Folder."
    SetDetailsPrint both
    MessageBox MB_OK|MB_ICONINFORMATION "Unreal Tournament was not found: its registry key HKLM\${GAME_KEY} has no Folder. Trovask needs the game; install it, then start Trovask." /SD IDOK
  ${Else}
    SetDetailsPrint listonly
    DetailPrint "Unreal Tournament found in $1"
    SetDetailsPrint both
  ${EndIf}
SectionEnd

Section "Uninstall"
  !insertmacro RemoveProductValueIfWritten "InstalledPath"
  !insertmacro RemoveProductValueIfWritten "PackageLocation"
  SetRegView 32
  DeleteRegKey /ifempty HKLM "${PRODUCT_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Ostrelund"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "$SMPROGRAMS\Trovask.lnk"
  Delete "$INSTDIR\trovask.exe"
  Delete "$INSTDIR\trovask-export.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\platforms\*.dll"
  Delete "$INSTDIR\styles\*.dll"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The logs are the user's: their folder goes only when it is empty.
  RMDir "$APPDATA\Ostrelund\Trovask"
  RMDir "$APPDATA\Ostrelund"
SectionEnd
