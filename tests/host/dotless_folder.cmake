# The seven exports cut the paths they are given at their first '.', so the programs of the
# package tests that call them work in a folder whose path has none: the given folder when it
# has none, else a new one in /tmp (a clone may lie in a folder such as /tmp/tmp.x1Y2).
#   vantrel_dotless_folder(<variable> <folder>)
function(vantrel_dotless_folder variable folder)
  if(folder MATCHES "\\.")
    string(RANDOM LENGTH 12 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 id)
    set(folder /tmp/vantrel-nuget-${id})
  endif()
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  set(${variable} ${folder} PARENT_SCOPE)
endfunction()
