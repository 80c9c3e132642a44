; Today's document mode for the installed program. The WebBrowser control
; that a program hosts shows every page as Internet Explorer 7 did, with IE7's
; user agent, unless the browser-emulation feature control names the
; program's file. The installer names vorlindy.exe there for whom it installs
; (SHCTX: HKCU for the current user, HKLM for all users) with 11001: IE11's
; edge mode, whatever a page's own DOCTYPE or meta tag says. The uninstaller
; takes that one value away, and the keys the installer made for it only
; when they are empty then; another program's values under the same key stay.
; The program itself writes no setting.
;
; Included by installer.nsi after LogicLib.nsh, FileFunc.nsh and the
; definition of UNINSTALL_KEY, whose entry notes which keys the installer made:
;
;   Call RegisterBrowserEmulation       after the entry is written
;   Call un.UnregisterBrowserEmulation  before the entry is taken away

!define EMULATION_TOP "Software\Microsoft\Internet Explorer"
!define EMULATION_KEY "${EMULATION_TOP}\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
!define EMULATION_MODE 11001
; In the uninstall entry: the topmost key of the chain above that this
; installer made, when it made one.
!define EMULATION_MADE "VorlindyMadeEmulationKey"

; $0 := key, when $0 is still empty and key does not exist.
!macro _FirstMissingKey key
  ${If} $0 == ""
    ClearErrors
    EnumRegKey $1 SHCTX "${key}" 0
    ${If} ${Errors}
      StrCpy $0 "${key}"
    ${EndIf}
  ${EndIf}
!macroend

Function RegisterBrowserEmulation
  Push $0
  Push $1
  ; A reinstall keeps what the first install made.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "${EMULATION_MADE}"
  ${If} $0 == ""
    !insertmacro _FirstMissingKey "${EMULATION_TOP}"
    !insertmacro _FirstMissingKey "${EMULATION_TOP}\Main"
    !insertmacro _FirstMissingKey "${EMULATION_TOP}\Main\FeatureControl"
    !insertmacro _FirstMissingKey "${EMULATION_KEY}"
  ${EndIf}
  WriteRegDWORD SHCTX "${EMULATION_KEY}" "vorlindy.exe" ${EMULATION_MODE}
  ${If} $0 != ""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "${EMULATION_MADE}" "$0"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function un.UnregisterBrowserEmulation
  Push $0
  Push $1
  Push $2
  Push $3
  DeleteRegValue SHCTX "${EMULATION_KEY}" "vorlindy.exe"
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "${EMULATION_MADE}"
  ; From the emulation key up to the one the installer made, each only when
  ; empty; never above the chain's top, whatever the entry says.
  StrLen $2 "${EMULATION_TOP}"
  StrCpy $1 "${EMULATION_KEY}"
  ${If} $0 != ""
    ${Do}
      StrLen $3 $1
      ${If} $3 < $2
        ${Break}
      ${EndIf}
      DeleteRegKey /ifempty SHCTX "$1"
      ${If} $1 == $0
        ${Break}
      ${EndIf}
      ${GetParent} "$1" $1
    ${Loop}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
