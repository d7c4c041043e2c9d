import { StrictMode } from 'react'
import { flushSync } from 'react-dom'
import { createRoot } from 'react-dom/client'

import { AppShell } from './app/AppShell'
import './styles.css'

// The first screen is rendered as the script runs, not in a task after it,
// so the page's first layout and frame already hold it.
const root = createRoot(document.getElementById('root')!)
flushSync(() =>
  root.render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  ),
)
