; Running copies of the installed program, for the installer and the
; uninstaller: a copy is a process whose program file is
; $INSTDIR\vorlindy.exe. Before either changes anything, it finds them, says
; so and offers to close them (silently it closes them without asking), as
; their close box does: WM_CLOSE to each copy's main window, which ends the
; program the normal way with status 0. It then waits up to
; COPIES_CLOSE_SECONDS for every copy to end. A copy that is still there,
; or a person who would rather keep them open, ends the installer or the
; uninstaller at once, with nothing changed:
;
;   status 1                    the person chose not to close them
;   status ERROR_COPIES_RUNNING a copy did not end in time (one that hangs)
;
; Included by installer.nsi after LogicLib.nsh, MUI2.nsh and its languages:
;
;   !insertmacro RUNNING_COPIES_FUNCTIONS ""      the installer's functions
;   !insertmacro RUNNING_COPIES_FUNCTIONS "un."   the uninstaller's
;   Call CloseRunningCopies / Call un.CloseRunningCopies

!define COPIES_CLOSE_SECONDS 10
; ERROR_SHARING_VIOLATION: the program file is in use by another process.
!define ERROR_COPIES_RUNNING 32
!define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
!define /ifndef WM_CLOSE 0x0010
!define /ifndef GW_OWNER 4
; Room for this many process ids at a time.
!define PROCESS_LIST_LENGTH 4096

LangString COPIES_RUNNING ${LANG_ENGLISH} "${PRODUCT} is running ($CopiesFound open).$\r$\n$\r$\nClose ${PRODUCT} and go on? Cancel leaves everything as it is."
LangString COPIES_RUNNING ${LANG_SIMPCHINESE} "${PRODUCT} 正在运行（$CopiesFound 个）。$\r$\n$\r$\n关闭 ${PRODUCT} 并继续吗？取消则不做任何更改。"
LangString COPIES_STAY ${LANG_ENGLISH} "${PRODUCT} did not close within ${COPIES_CLOSE_SECONDS} seconds ($CopiesFound still open). Nothing was changed: close it, then try again."
LangString COPIES_STAY ${LANG_SIMPCHINESE} "${PRODUCT} 未在 ${COPIES_CLOSE_SECONDS} 秒内关闭（仍有 $CopiesFound 个）。未做任何更改：请将其关闭后重试。"

Var CopiesFound    ; how many copies run now
Var CopyProgram    ; the program file a copy runs: $INSTDIR\vorlindy.exe
Var CopyImage      ; the program file of the process looked at
Var CopyWindow     ; the top-level window looked at
Var CopyProcess    ; a process id

!macro RUNNING_COPIES_FUNCTIONS UN

; $CopyImage := the program file of process $CopyProcess ("" when it cannot
; be read, as for a process of another user).
Function ${UN}ReadCopyImage
  Push $0
  Push $1
  Push $2
  StrCpy $CopyImage ""
  System::Call 'kernel32::OpenProcess(i ${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i $CopyProcess) p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::QueryFullProcessImageNameW(p r0, i 0, w .r1, *i ${NSIS_MAX_STRLEN}) i .r2'
    ${If} $2 <> 0
      StrCpy $CopyImage $1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; $CopiesFound := the number of processes that run $INSTDIR\vorlindy.exe.
Function ${UN}CountRunningCopies
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $CopiesFound 0
  StrCpy $CopyProgram "$INSTDIR\vorlindy.exe"
  IntOp $3 ${PROCESS_LIST_LENGTH} * 4
  System::Alloc $3
  Pop $0
  System::Call 'kernel32::K32EnumProcesses(p r0, i r3, *i .r1) i .r2'
  ${If} $2 <> 0
    IntOp $1 $1 / 4
    StrCpy $2 0
    ${While} $2 < $1
      IntOp $3 $2 * 4
      IntPtrOp $3 $0 + $3
      System::Call '*$3(i .s)'
      Pop $CopyProcess
      Call ${UN}ReadCopyImage
      ; NSIS compares without regard to case, as Windows compares paths.
      ${If} $CopyImage == $CopyProgram
        IntOp $CopiesFound $CopiesFound + 1
      ${EndIf}
      IntOp $2 $2 + 1
    ${EndWhile}
  ${EndIf}
  System::Free $0
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Posts WM_CLOSE to the main window of every copy: a shown top-level window
; without an owner. Posted, not sent: a copy that hangs cannot hold up the
; installer.
Function ${UN}AskCopiesToClose
  Push $0
  StrCpy $CopyProgram "$INSTDIR\vorlindy.exe"
  StrCpy $CopyWindow 0
  ${Do}
    FindWindow $CopyWindow "" "" 0 $CopyWindow
    ${If} $CopyWindow = 0
      ${Break}
    ${EndIf}
    System::Call 'user32::IsWindowVisible(p $CopyWindow) i .r0'
    ${If} $0 = 0
      ${Continue}
    ${EndIf}
    System::Call 'user32::GetWindow(p $CopyWindow, i ${GW_OWNER}) p .r0'
    ${If} $0 P<> 0
      ${Continue}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p $CopyWindow, *i .r0)'
    StrCpy $CopyProcess $0
    Call ${UN}ReadCopyImage
    ${If} $CopyImage == $CopyProgram
      System::Call 'user32::PostMessageW(p $CopyWindow, i ${WM_CLOSE}, p 0, p 0)'
    ${EndIf}
  ${Loop}
  Pop $0
FunctionEnd

; Nothing running, or every copy closed: returns. Otherwise ends the
; installer or uninstaller with nothing changed (see the top of this file).
Function ${UN}CloseRunningCopies
  Push $0
  Push $1
  Call ${UN}CountRunningCopies
  ${If} $CopiesFound > 0
    ${IfNot} ${Silent}
    ${AndIf} ${Cmd} `MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "$(COPIES_RUNNING)" IDCANCEL`
      SetErrorLevel 1
      Quit
    ${EndIf}
    ; Looked at every quarter of a second until the time is up, and asked
    ; again every second: a copy still starting shows its window only now.
    IntOp $0 ${COPIES_CLOSE_SECONDS} * 4
    ${DoWhile} $CopiesFound > 0
      ${If} $0 = 0
        ${Break}
      ${EndIf}
      IntOp $1 $0 % 4
      ${If} $1 = 0
        Call ${UN}AskCopiesToClose
      ${EndIf}
      Sleep 250
      IntOp $0 $0 - 1
      Call ${UN}CountRunningCopies
    ${Loop}
    ${If} $CopiesFound > 0
      MessageBox MB_OK|MB_ICONSTOP "$(COPIES_STAY)" /SD IDOK
      SetErrorLevel ${ERROR_COPIES_RUNNING}
      Quit
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

!macroend
