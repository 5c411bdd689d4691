# Bash completion for releasediff: the seven options with one or two hyphens,
# cache directories after -live and -go, and package names taken from the
# newest month directory of the LIVE root.
#
# Nothing typed on the command line is ever evaluated: words are unquoted by
# hand and every name found on disk is matched as plain text.

# Prints, each followed by a NUL byte, the package names in the newest month
# directory under the LIVE root $1 that begin with $2. The subshell keeps the
# byte-wise locale and the glob settings from leaking into the user's shell.
_releasediff_packages() {
  (
    LC_ALL=C
    unset GLOBIGNORE
    shopt -s nullglob dotglob
    shopt -u failglob nocaseglob
    root=$1 prefix=$2 newest=''
    [[ -n $root ]] || exit 0
    # A month directory is a real directory (not a symbolic link) whose name
    # is seven bytes with "-" as the fifth; the greatest name is the newest.
    for dir in "$root"/????-??; do
      [[ -d $dir && ! -L $dir ]] || continue
      name=${dir##*/}
      [[ $name > $newest ]] && newest=$name
    done
    [[ -n $newest ]] || exit 0
    for file in "$root/$newest"/*.json; do
      name=${file##*/}
      name=${name%.json}
      [[ -n $name && $name == "$prefix"* ]] && printf '%s\0' "$name"
    done
  )
}

# Sets REPLY to the word $1 with the shell's quoting removed: backslashes,
# single quotes and double quotes. Nothing is expanded.
_releasediff_dequote() {
  local word=$1 out='' quote='' char i
  for ((i = 0; i < ${#word}; i++)); do
    char=${word:i:1}
    if [[ $quote == "'" ]]; then
      if [[ $char == "'" ]]; then quote=; else out+=$char; fi
    elif [[ $quote == '"' ]]; then
      if [[ $char == '"' ]]; then
        quote=
      elif [[ $char == '\' && ${word:i+1:1} == [\$\`\"\\] ]]; then
        out+=${word:i+1:1}
        ((++i))
      else
        out+=$char
      fi
    elif [[ $char == "'" || $char == '"' ]]; then
      quote=$char
    elif [[ $char == '\' ]]; then
      out+=${word:i+1:1}
      ((++i))
    else
      out+=$char
    fi
  done
  REPLY=$out
}

# Adds to COMPREPLY the directories that begin with $1, each preceded by $2
# and stripped of its first $3 characters.
_releasediff_add_dirs() {
  local dir full
  compopt -o filenames 2>/dev/null
  while IFS= read -r dir; do
    full=$2$dir
    COMPREPLY+=("${full:$3}")
  done < <(compgen -d -- "$1")
}

_releasediff_complete() {
  # Bash splits "-live=dir" into "-live", "=" and "dir", and "a:b" likewise
  # at the colon. Glue such pieces back into the words the command will see,
  # unless blanks stand between them on the line.
  local -a words=()
  local i j=-1 cword=0 word glued=0 spaced pos=0 rest blanks
  local line=${COMP_LINE-}
  for ((i = 0; i <= COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]-}
    spaced=0
    if [[ -n $line ]]; then
      rest=${line:pos}
      blanks=${rest%%[![:blank:]]*}
      [[ -n $blanks ]] && spaced=1
      pos=$((pos + ${#blanks} + ${#word}))
    fi
    if [[ -n $word && -z ${word//[=:]/} ]]; then
      if ((j >= 1 && !spaced)); then words[j]+=$word; else words[++j]=$word; fi
      glued=1
    elif ((glued && !spaced)); then
      words[j]+=$word
      glued=0
    else
      words[++j]=$word
      glued=0
    fi
    ((i == COMP_CWORD)) && cword=$j
  done

  # The part of the current word that readline replaces is the last piece,
  # or nothing when that piece is only "=" or ":". Candidates lose the text
  # that stands before it.
  local current=${words[cword]-}
  local own=${COMP_WORDS[COMP_CWORD]-}
  [[ -n $own && -z ${own//[=:]/} ]] && own=
  _releasediff_dequote "${current:0:${#current}-${#own}}"
  local strip=${#REPLY}
  _releasediff_dequote "$current"
  local cur=$REPLY

  # Walk the earlier words as the option parser does: options end at "--",
  # at "-" and at the first word that does not begin with "-"; an option
  # that takes a value consumes the next word whatever it holds.
  local root=./LIVE_cache expect='' in_options=1 value name
  for ((i = 1; i < cword; i++)); do
    _releasediff_dequote "${words[i]}"
    value=$REPLY
    if [[ -n $expect ]]; then
      if [[ $expect == live ]]; then
        root=$value
        [[ ${words[i]} == '~' || ${words[i]} == '~/'* ]] && root=$HOME${value:1}
      fi
      expect=
      continue
    fi
    case $value in
      -- | -) in_options=0 ;;
      -*)
        name=${value#-}
        [[ $name == -* ]] && name=${name#-}
        case $name in
          live=*) root=${name#live=} ;;
          live | go | sample) expect=$name ;;
        esac
        ;;
      *) in_options=0 ;;
    esac
    ((in_options)) || break
  done

  COMPREPLY=()
  case $expect in
    live | go)
      _releasediff_add_dirs "$cur" "" "$strip"
      return
      ;;
    sample) return ;;
  esac
  if ((in_options)) && [[ $cur == -* ]]; then
    case $cur in
      -live=* | --live=* | -go=* | --go=*)
        _releasediff_add_dirs "${cur#*=}" "${cur%%=*}=" "$strip"
        ;;
      *=*) ;;
      *)
        local option
        for option in -live -go -summary -diffs -latest -windowed -sample \
          --live --go --summary --diffs --latest --windowed --sample; do
          [[ $option == "$cur"* ]] && COMPREPLY+=("$option")
        done
        ;;
    esac
    return
  fi
  compopt -o filenames 2>/dev/null
  while IFS= read -r -d '' name; do
    COMPREPLY+=("${name:strip}")
  done < <(_releasediff_packages "$root" "$cur")
}

_releasediff() {
  # Case-insensitive matching in the user's shell would blur option names.
  local nocase=0
  shopt -q nocasematch && nocase=1 && shopt -u nocasematch
  # Called in a list so that errexit in the user's shell can never stop a
  # completion half-way.
  _releasediff_complete || :
  ((nocase)) && shopt -s nocasematch
  return 0
}

complete -F _releasediff releasediff
