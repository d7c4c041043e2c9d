// The page tests share the machine with the program's own tests, which can
// load it heavily: give rendering and waiting room, so a slow machine is not
// mistaken for a fault.
import { configure } from '@testing-library/react'

configure({ asyncUtilTimeout: 5000 })
