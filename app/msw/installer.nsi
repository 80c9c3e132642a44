; Vorlindy's installer for 64-bit Windows, made by scripts/package-windows:
;
;   makensis -DVERSION=x.y.z -DPROGRAM=vorlindy.exe -DLICENSE=LICENSE.txt
;            -DICON=vorlindy.ico -DOUTFILE=setup.exe installer.nsi
;
; Installs vorlindy.exe and its licence, a Start-menu shortcut, an entry in
; "Apps & features" (with the uninstaller that takes all of it away) and the
; program's document mode (browser_emulation.nsh). Running copies of the
; installed program are closed first, or nothing is changed
; (running_copies.nsh).
;
;   setup.exe               for the current user, no administrator needed:
;                           %LOCALAPPDATA%\Programs\Vorlindy, HKCU
;   setup.exe /AllUsers     for every user of the computer, run as an
;                           administrator: %ProgramFiles%\Vorlindy, HKLM
;   /S                      silent; /D=<folder> (last) another folder
;
; Without administrator rights /AllUsers ends with exit code 740
; (ERROR_ELEVATION_REQUIRED) and installs nothing. A running copy that does
; not close ends the installer and the uninstaller with exit code 32
; (ERROR_SHARING_VIOLATION), declining to close it with 1; both change
; nothing then.

!ifndef VERSION | PROGRAM | LICENSE | ICON | OUTFILE
  !error "define VERSION, PROGRAM, LICENSE, ICON and OUTFILE (scripts/package-windows does)"
!endif

Unicode true
; A 64-bit installer for a 64-bit program: Program Files and the registry are
; the 64-bit ones, with no redirection.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Vorlindy"
!define PUBLISHER "The Vorlindy developers"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\Vorlindy"
!define SHORTCUT "$SMPROGRAMS\Vorlindy.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No InstallDir: .onInit picks the folder by the install mode, unless /D= gave one.

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 ${PUBLISHER}, MIT License"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\vorlindy.exe"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString NEEDS_ADMIN ${LANG_ENGLISH} "Installing or removing ${PRODUCT} for all users needs administrator rights. Run it as an administrator."
LangString NEEDS_ADMIN ${LANG_SIMPCHINESE} "为所有用户安装或卸载 ${PRODUCT} 需要管理员权限。请以管理员身份运行。"

!define ERROR_ELEVATION_REQUIRED 740

LangString PROGRAM_IN_USE ${LANG_ENGLISH} "$INSTDIR\vorlindy.exe cannot be removed: it is in use. Nothing more was removed: close ${PRODUCT}, then try again."
LangString PROGRAM_IN_USE ${LANG_SIMPCHINESE} "无法删除 $INSTDIR\vorlindy.exe：它正在使用中。未删除其他任何内容：请关闭 ${PRODUCT} 后重试。"

!include "${__FILEDIR__}\running_copies.nsh"
!insertmacro RUNNING_COPIES_FUNCTIONS ""
!insertmacro RUNNING_COPIES_FUNCTIONS "un."
!include "${__FILEDIR__}\browser_emulation.nsh"

; Ends the installer or uninstaller unless it runs with administrator rights.
!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(NEEDS_ADMIN)" /SD IDOK
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
!macroend

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    !insertmacro RequireAdmin
    SetShellVarContext all
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; A program file that cannot be written (in use) ends the installer with
; nothing skipped: silently at once, with a person after Retry or Cancel.
AllowSkipFiles off

Section
  ; Before anything is changed: a running copy is closed, or the installer
  ; ends here.
  Call CloseRunningCopies
  SetOutPath "$INSTDIR"
  ; The program first: when it cannot be replaced, nothing else has been.
  File "/oname=vorlindy.exe" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's icon is the program file's own (its first icon resource).
  CreateShortCut "${SHORTCUT}" "$INSTDIR\vorlindy.exe" "" "$INSTDIR\vorlindy.exe" 0

  ; SHCTX: HKLM for all users, HKCU for the current user (SetShellVarContext).
  ; A user's list of entries may not exist yet; the entry notes that this
  ; installer made it, and the uninstaller takes it away again then.
  ClearErrors
  EnumRegKey $0 SHCTX "${UNINSTALL_LIST}" 0
  ${If} ${Errors}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VorlindyMadeTheList" 1
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorlindy.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; What the folder holds now, in KB, as "Apps & features" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call RegisterBrowserEmulation
SectionEnd

; The uninstaller serves the mode its folder was installed in: the machine's
; entry names this folder when it was installed for all users.
Function un.onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    !insertmacro RequireAdmin
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Only what the installer put there: a folder the user chose may hold more.
; The parents it may have made go only when empty.
Section "Uninstall"
  Call un.CloseRunningCopies
  ; The program first: while it cannot go, nothing else goes, and the
  ; uninstaller does not report success.
  ClearErrors
  Delete "$INSTDIR\vorlindy.exe"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "$INSTDIR\vorlindy.exe"
    MessageBox MB_OK|MB_ICONSTOP "$(PROGRAM_IN_USE)" /SD IDOK
    SetErrorLevel ${ERROR_COPIES_RUNNING}
    Quit
  ${EndIf}
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${GetParent} "$INSTDIR" $0
  ${If} $0 == "$LOCALAPPDATA\Programs"
    RMDir "$0"
  ${EndIf}
  Call un.UnregisterBrowserEmulation
  ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" "VorlindyMadeTheList"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${If} $1 == 1
    DeleteRegKey /ifempty SHCTX "${UNINSTALL_LIST}"
  ${EndIf}
  Call un.ForgetTemporaryCopy
SectionEnd

; uninstall.exe runs as a copy of itself in %TEMP%\~nsu?.tmp, so that it can
; delete the original; NSIS has Windows delete that copy at its next start,
; the folder before the file, which leaves the folder. Asked again in the
; right order, the folder goes too.
Function un.ForgetTemporaryCopy
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $2 $1 4
  ${If} $0 == $TEMP
  ${AndIf} $2 == "~nsu"
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
    SetRebootFlag false
  ${EndIf}
FunctionEnd
