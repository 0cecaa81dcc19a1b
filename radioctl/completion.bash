# bash completion of radioctl: its commands, each command's options, the
# port forms and devices after --port and files by what the command reads.
# The lists below are checked against 'radioctl COMMAND --help'. It uses
# the bash-completion package's helpers where they are loaded, and works
# with bash alone where they are not.

_radioctl_commands="info read write verify backup restore show check export import print help ports doctor"
_radioctl_every="--quiet --verbose --help --version"
# The options that take a value, offered as --NAME=.
_radioctl_valued="--port --output --keep --speed --title"

_radioctl_options() {
  case $1 in
    info) echo "--port --json --byte-write --speed" ;;
    read) echo "--port --output --byte-write --speed" ;;
    write) echo "--port --no-backup --full-write --force --byte-write --speed" ;;
    verify) echo "--port --json --byte-write --speed" ;;
    backup) echo "--port --output --byte-write --speed" ;;
    restore) echo "--port --no-backup --full-write --force --byte-write --speed" ;;
    show) echo "--port --json --byte-write --speed --skip-bad --renumber" ;;
    check) echo "--json --skip-bad --renumber" ;;
    export) echo "--output --keep --renumber" ;;
    import) echo "--output --skip-bad --renumber" ;;
    print) echo "--port --output --title --byte-write --speed --skip-bad --renumber --card" ;;
    ports) echo "--json" ;;
    doctor) echo "--port --json --byte-write --speed" ;;
    help) echo "" ;;
  esac
}

# The extensions of the files a command reads.
_radioctl_files() {
  case $1 in
    restore) echo "bin eep" ;;
    import) echo "csv" ;;
    *) echo "chn csv" ;;
  esac
}

# What --port takes: the three printer ports, the device forms, and the
# devices of this machine in them.
_radioctl_ports() {
  local dev
  echo "lpt1 lpt2 lpt3 ch341a emulator: i2c:"
  for dev in /dev/parport* /dev/i2c-*; do
    [[ -e $dev ]] || continue
    case $dev in
      /dev/i2c-*) echo "i2c:$dev" ;;
      *) echo "$dev" ;;
    esac
  done
}

# cur, prev, words and cword as the bash-completion package makes them,
# with = and : kept inside a word; from the line itself without it.
_radioctl_words() {
  if declare -F _init_completion >/dev/null 2>&1; then
    _init_completion -n =: || return 1
    return 0
  fi
  local line=${COMP_LINE:0:COMP_POINT}
  read -r -a words <<<"$line"
  [[ -z $line || $line == *[[:space:]] ]] && words+=("")
  cword=$((${#words[@]} - 1))
  cur=${words[cword]}
  prev=""
  ((cword > 0)) && prev=${words[cword - 1]}
  return 0
}

# Files with one of the extensions (either case), and directories; any file
# without extensions. $1 the extensions, $2 the text typed so far.
_radioctl_filedir() {
  local exts=$1 typed=$2
  if declare -F _filedir >/dev/null 2>&1; then
    local cur=$typed pattern=""
    if [[ -n $exts ]]; then
      local ext
      for ext in $exts; do pattern+="${pattern:+|}$ext|${ext^^}"; done
      _filedir "@($pattern)"
    else
      _filedir
    fi
    return
  fi
  local -a list
  read -r -a list <<<"$exts"
  local IFS=$'\n' ext
  COMPREPLY+=($(compgen -d -- "$typed"))
  if ((${#list[@]} == 0)); then
    COMPREPLY+=($(compgen -f -- "$typed"))
  else
    for ext in "${list[@]}"; do
      COMPREPLY+=($(compgen -f -X "!*.$ext" -- "$typed") $(compgen -f -X "!*.${ext^^}" -- "$typed"))
    done
  fi
  compopt -o filenames 2>/dev/null
}

# bash puts a reply in place of the word after the last break character it
# saw (= and : as a rule): the part typed before it is taken off each reply.
_radioctl_trim() {
  local typed=$1 breaks=${COMP_WORDBREAKS-}
  local head=$typed i
  [[ $breaks == *:* ]] || return 0
  [[ $typed == *:* ]] || return 0
  head=${typed%:*}:
  for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=${COMPREPLY[i]#"$head"}; done
}

# The value of an option: ports, or files.
_radioctl_value() {
  local option=$1 typed=$2
  case $option in
    --port)
      case $typed in
        emulator:*)
          _radioctl_filedir "bin eep" "${typed#emulator:}"
          local i
          [[ ${COMP_WORDBREAKS-} == *:* ]] || for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=emulator:${COMPREPLY[i]}; done
          return
          ;;
      esac
      COMPREPLY=($(compgen -W "$(_radioctl_ports)" -- "$typed"))
      [[ ${COMPREPLY-} == *: ]] && compopt -o nospace 2>/dev/null
      _radioctl_trim "$typed"
      ;;
    --keep) _radioctl_filedir "csv" "$typed" ;;
    --speed) COMPREPLY=($(compgen -W "100 400 750" -- "$typed")) ;;
    -o | --output) _radioctl_filedir "" "$typed" ;;
  esac
}

_radioctl() {
  local cur prev words cword
  COMPREPLY=()
  _radioctl_words || return
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -o | --output | --port | --keep | --speed | --title) ((i++)) ;;
      -*) ;;
      *)
        command=${words[i]}
        break
        ;;
    esac
  done

  case $prev in
    -o | --output | --port | --keep | --speed | --title)
      _radioctl_value "$prev" "$cur"
      return
      ;;
  esac
  case $cur in
    --*=*)
      _radioctl_value "${cur%%=*}" "${cur#*=}"
      return
      ;;
    -*)
      local offered="" o
      for o in $(_radioctl_options "$command") $_radioctl_every; do
        [[ " $_radioctl_valued " == *" $o "* ]] && o+="="
        offered+=" $o"
      done
      COMPREPLY=($(compgen -W "$offered" -- "$cur"))
      [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2>/dev/null
      return
      ;;
  esac
  if [[ -z $command || $command == help ]]; then
    COMPREPLY=($(compgen -W "$_radioctl_commands" -- "$cur"))
  else
    _radioctl_filedir "$(_radioctl_files "$command")" "$cur"
    # print's source is a file or the radio itself.
    [[ $command == print ]] && COMPREPLY+=($(compgen -W "radio" -- "$cur"))
  fi
}
complete -F _radioctl radioctl
